/*
 * Runs a pickup stop, from the car entering the trigger to the bubble that names the destination.
 * The entry event does the immediate work and then starts three coroutines that run side by side,
 * each on its own timer. Counted from the entry, the door sound and the passenger's fade start at
 * 0.8 s, the passenger is destroyed and the bubble appears at 1.5 s, and isPickUp is cleared at
 * 1.8 s. The coroutines share clonePassenger, which may be null when no figure was created.
 */
#include "gameplay/Station.h"

#include "engine/content/ContentError.h"
#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/loop/Engine.h"
#include "engine/core/Random.h"
#include "engine/languages/Localization.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "gameplay/GameController.h"
#include "gameplay/GameData.h"
#include "gameplay/LevelController.h"
#include "gameplay/PlayerController.h"
#include "gameplay/ProgressBar.h"
#include "gameplay/PanelSpot.h"
#include "gameplay/StationSteps.h"
#include "gameplay/TemplateShape.h"

using StationSteps::PlaySound;
using StationSteps::SpriteOf;

REGISTER_COMPONENT(Station);

void Station::Awake() {
    instance = this;
}

void Station::Start() {
    // The passenger and the speech bubble are cloned when the car stops here.
    Prewarm(listPassengers);
    Prewarm(startPanel);
}

void Station::Fields(FieldReader& r) {
    r.Field("listPassengers", listPassengers);
    r.Field("startPanel", startPanel);
}

void Station::OnValidate(const ContentPlace& at) {
    // Any figure number 0 to 9 can come out of the store.
    StationSteps::CheckPassengerFigures(listPassengers, kPassengerFigures, at.file, at.pointer);
    if (!TemplateShape::Has(startPanel, 0, "TextMesh"))
        throw ContentError(at.file, at.pointer + "/startPanel",
                           "a speech bubble whose child 0 has a TextMesh");
    Transform& t = transform();
    // The order of the tests matters: each child count is checked before the GetChild that relies
    // on it. ImpactPickUpPoint animates this same pair of sprites.
    if (t.childCount() < 2 || !SpriteOf(t.GetChild(1)->gameObject()) ||
        t.GetChild(1)->childCount() < 1 || !SpriteOf(t.GetChild(1)->GetChild(0)->gameObject()))
        throw ContentError(at.file, at.pointer,
                           "a station whose child 1 is a marker sprite with an inner marker "
                           "sprite as its child 0");
}

void Station::OnTriggerEnter2D(Collider2D& other) {
    // CarArrives also updates carInside_, so a repeated enter event during one visit stops here
    // and cannot start a second passenger or another set of coroutines.
    if (!StationSteps::CarArrives(other, carInside_)) return;
    PlaySound(Random::Range(0, 2) == 0 ? "pickup" : "pickup_2");
    StationSteps::StopCar();
    // Stays true until Continue clears it kStopTime later.
    if (GameController::instance) GameController::instance->isPickUp = true;
    if (ProgressBar::instance) ProgressBar::instance->CheckPickUpProgress();
    ImpactPickUpPoint();
    InitPassengers();
    StartCoroutine(Continue());
    StartCoroutine(waitForDestroyPassenger());
    StartCoroutine(waitForFadeOutPassenger());
}

void Station::OnTriggerExit2D(Collider2D& other) {
    StationSteps::CarLeaves(other, carInside_);
}

void Station::ImpactPickUpPoint() {
    if (transform().childCount() < 2) return;
    GameObject* marker = transform().GetChild(1)->gameObject();
    GameObject* inner = marker->transform().childCount() > 0
                            ? marker->transform().GetChild(0)->gameObject()
                            : nullptr;
    // Only x and y get a new scale; the current z is passed back so the tween leaves it as it is.
    // The marker grows and fades out over the same half second.
    float z = marker->transform().localScale.z;
    Tweens()
        .Scale(marker, Vec3{kMarkerScale, kMarkerScale, z}, kImpactTime)
        .SetEase(Ease::InOutBack);
    if (auto* s = SpriteOf(marker)) Tweens().Fade(s, 0, kImpactTime);
    if (!inner) return;
    z = inner->transform().localScale.z;
    Tweens()
        .Scale(inner, Vec3{kInnerMarkerScale, kInnerMarkerScale, z}, kImpactTime)
        .SetEase(Ease::InOutBack);
    if (auto* s = SpriteOf(inner)) Tweens().Fade(s, 0, kImpactTime);
}

void Station::InitPassengers() {
    GameController* game = GameController::instance.get();
    GameData* data = GameData::instance.get();
    if (!data) return;
    // The first pickup of a load draws the figure; later ones board whoever the last
    // drop-off's call panel announced.
    if (game && !game->isFirstPick) {
        data->RandomPassengerNumb();
        game->isFirstPick = true;
    }
    // Without a GameController no figure is drawn above, and the stored number is used as it
    // stands.
    int figure = data->GetPassengerNumb();
    if (figure < 0 || static_cast<size_t>(figure) >= listPassengers.size()) {
        // Only a store edited by hand gets here; the stop goes on without a figure.
        Debug::Log("Station: no passenger figure " + std::to_string(figure));
        return;
    }
    // The figure starts at the station and heads for the car's position. The walk is set to 1.8 s,
    // so the figure is still on its way while it fades from 0.8 s to 1.1 s, and when it is
    // destroyed at 1.5 s.
    clonePassenger = Instantiate(listPassengers[static_cast<size_t>(figure)],
                                 transform().position(), transform().rotation());
    if (clonePassenger && PlayerController::instance)
        Tweens().Move(clonePassenger.get(), PlayerController::instance->transform().position(),
                      kWalkTime);
}

void Station::InitTalkingText() {
    LevelController* level = LevelController::instance.get();
    Transform* anchor = level && level->camPos ? &level->camPos->transform() : nullptr;
    // Without a camera anchor these offsets serve as the world position, (0, 4), and no other spot
    // is tried.
    Vec3 at{kBubbleX, kBubbleY, 0};
    if (anchor) at = at + anchor->position();
    GameObject* bubble = Instantiate(startPanel, at);
    if (!bubble) return;
    if (anchor) {
        // Clear of the road ahead, the signs and the other panels, inside the view.
        Vec2 centre{anchor->position().x, anchor->position().y};
        // The clone has to exist by now, since the choice depends on the size of its drawn box.
        int spot = PanelSpot::Pick(PanelSpot::DrawnBox(bubble).half, centre, kBubbleSpots,
                                   PanelSpot::View(bubble->scene()), PanelSpot::Around(bubble));
        // With the anchor at (1, 20), spot 1 is (-2.3, 4) and puts the bubble's centre at (-1.3,
        // 24).
        const Vec2 off = kBubbleSpots[static_cast<size_t>(spot)];
        PanelSpot::CentreAt(bubble, {centre.x + off.x, centre.y + off.y});
        // Attached after it is placed, keeping its world position, so the bubble stays on the
        // chosen spot and then travels with the anchor.
        bubble->transform().SetParent(anchor, true);
    }
    if (bubble->transform().childCount() < 1) return;
    auto* text = bubble->transform().GetChild(0)->gameObject()->GetComponent<TextMesh>();
    if (!text) return;
    const bool inEnglish = Localization::Of(gameObject()->scene()).CurrentLanguage() == "English";
    // Any language other than English gets the Vietnamese lines. Both arrays must keep the same
    // length, or the two branches would have different types and not compile.
    const auto& lines = inEnglish ? kDestinationsEnglish : kDestinationsVietnamese;
    text->SetText(lines[static_cast<size_t>(Random::Range(0, static_cast<int>(lines.size())))]);
}

Routine Station::Continue() {
    co_await Wait(kStopTime);
    if (GameController::instance) GameController::instance->isPickUp = false;
}

Routine Station::waitForDestroyPassenger() {
    co_await Wait(kBubbleTime);
    // Null when InitPassengers gave up; the destination bubble is still shown then.
    if (clonePassenger) ::Destroy(clonePassenger.get());
    InitTalkingText();
}

Routine Station::waitForFadeOutPassenger() {
    co_await Wait(kDoorTime);
    PlaySound("closedoor");
    // The fade ends at 0.8 + 0.3 = 1.1 s, before waitForDestroyPassenger removes the figure at 1.5
    // s. SpriteOf accepts null, so a stop without a figure just skips it.
    if (auto* s = SpriteOf(clonePassenger.get())) Tweens().Fade(s, 0, kFadeTime);
}
