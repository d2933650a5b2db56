#include "gameplay/OnMouseDownScript.h"

#include "engine/core/ComponentRegistry.h"
#include "gameplay/GameController.h"
#include "gameplay/GameUi.h"
#include "gameplay/PlayerMove.h"
#include "toolkit/AudioController.h"

REGISTER_COMPONENT(OnMouseDownScript);

void OnMouseDownScript::OnPointerDown(PointerEventData& /*e*/) {
    // Play starts once: a second touch while the start screen hides away would restart the
    // engine sound and the start screen's leave.
    GameController* game = GameController::instance.get();
    if (game && game->stateGame != GameController::START) return;
    if (PlayerMove::instance) PlayerMove::instance->ActiveMove();
    if (GameUi* ui = GameUi::Of(*this)) ui->ButtonStart();
    if (AudioController::instance) AudioController::instance->PlaySound("engine");
}
