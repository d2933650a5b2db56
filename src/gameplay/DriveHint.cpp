#include "gameplay/DriveHint.h"

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/languages/LocalizedText.h"
#include "engine/render/TextMesh.h"
#include "gameplay/GameController.h"
#include "gameplay/LevelController.h"
#include "gameplay/PlayerMove.h"

REGISTER_COMPONENT(DriveHint);

void DriveHint::Fields(FieldReader& r) {
    r.Field("offset", offset);
}

void DriveHint::Start() {
    LevelController* level = LevelController::instance.get();
    if (!level || !level->camPos) return;
    Transform& anchor = level->camPos->transform();
    Vec3 at = anchor.position();
    transform().SetPosition({at.x + offset.x, at.y + offset.y, 0});
    transform().SetParent(&anchor, true);
}

void DriveHint::Update() {
    PlayerMove* car = PlayerMove::instance.get();
    if (!car || step_ == Done) return;
    // The start screen has its own caption where the hint stands: the hint waits for play, and
    // it stands aside while an end screen is up (it comes back if a continue goes on playing).
    GameController* game = GameController::instance.get();
    bool aside = game && (game->stateGame == GameController::START || game->isEnded);
    if (TextMesh* text = GetComponent<TextMesh>()) text->SetEnabled(!aside);
    bool held = Input::GetMouseButton(0);
    if (step_ == Hold && held && car->isFirstTouch) {
        step_ = Release;
        if (auto* term = gameObject()->GetComponent<LocalizedText>()) term->SetTerm("RELEASE_TO_BRAKE");
    } else if (step_ == Release && !held && car->realSpeed > PlayerMove::kCrawlSpeed) {
        step_ = Done;
        gameObject()->SetActive(false);
    }
}
