#include "gameplay/Station2.h"

#include <algorithm>
#include <cmath>
#include <utility>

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

REGISTER_COMPONENT(Station2);

namespace {

GameObject* ChildOf(GameObject* obj, int i) {
    return obj && obj->transform().childCount() > i ? obj->transform().GetChild(i)->gameObject()
                                                    : nullptr;
}

template <size_t N>
const char* PickLine(Scene& scene, const std::array<const char*, N>& english,
                     const std::array<const char*, N>& vietnamese) {
    const bool inEnglish = Localization::Of(scene).CurrentLanguage() == "English";
    const auto& lines = inEnglish ? english : vietnamese;
    return lines[static_cast<size_t>(Random::Range(0, static_cast<int>(N)))];
}

// A panel clone at offset from anchor, no rotation, attached keeping where it was put.
GameObject* CloneAt(Template t, GameObject* anchor, Vec3 offset) {
    Vec3 at = anchor ? anchor->transform().position() + offset : offset;
    GameObject* clone = Instantiate(t, at);
    if (clone && anchor) clone->transform().SetParent(&anchor->transform(), true);
    return clone;
}

// The praise bubble's picture has its tail at the bottom left; from a bubble at off from the
// passenger the tail turns towards them: mirrored when the bubble stands to their left, turned
// over (with the line and face moved up to stay off the tail) when it stands below them.
void PointTailAt(GameObject* bubble, Vec2 off) {
    GameObject* back = ChildOf(bubble, 2);
    auto* s = SpriteOf(back);
    if (!s) return;
    const bool below = off.y < 0;
    if (off.x != 0) s->flipX = below ? off.x > 0 : off.x < 0;
    if (!below) return;
    back->transform().localRotation = 180;
    for (int i = 0; i < 2; ++i)
        if (GameObject* part = ChildOf(bubble, i))
            part->transform().localPosition.y = -part->transform().localPosition.y;
}

void SetChildText(GameObject* panel, const char* line) {
    if (auto* text = ChildOf(panel, 0) ? ChildOf(panel, 0)->GetComponent<TextMesh>() : nullptr)
        text->SetText(line);
}

void SetChildSprite(GameObject* panel, const std::string& sprite) {
    if (auto* s = SpriteOf(ChildOf(panel, 1))) s->sprite = sprite;
}

}  // namespace

void Station2::Awake() {
    instance = this;
}

void Station2::Start() {
    // The passenger, the fare label and the bubbles are cloned when the car stops here.
    Prewarm(listPassengers);
    Prewarm(endPanel);
    Prewarm(nextCallPanel);
    Prewarm(moneyValue);
}

void Station2::Fields(FieldReader& r) {
    r.Field("listPassengers", listPassengers);
    r.Field("listEmoji", listEmoji);
    r.Field("endPanel", endPanel);
    r.Field("nextCallPanel", nextCallPanel);
    r.Field("moneyEffect", moneyEffect);
    r.Field("moneyValue", moneyValue);
    r.Field("avatarsImg", avatarsImg);
}

void Station2::OnValidate(const ContentPlace& at) {
    // Any figure number 0 to 9 can come out of the store.
    StationSteps::CheckPassengerFigures(listPassengers, kPassengerFigures, at.file, at.pointer);
    if (avatarsImg.size() < kPassengerFigures)
        throw ContentError(at.file, at.pointer + "/avatarsImg", "10 caller portraits");
    if (listEmoji.empty()) throw ContentError(at.file, at.pointer + "/listEmoji", "at least one face");
    // The code writes child 0's text and child 1's picture of both panels.
    for (auto [t, key] : {std::pair{endPanel, "/endPanel"}, {nextCallPanel, "/nextCallPanel"}})
        if (!TemplateShape::Has(t, 0, "TextMesh") || !TemplateShape::Has(t, 1, "SpriteRenderer"))
            throw ContentError(at.file, at.pointer + key,
                               "a panel whose child 0 has a TextMesh and child 1 a SpriteRenderer");
    if (!TemplateShape::Has(moneyValue, -1, "TextMesh"))
        throw ContentError(at.file, at.pointer + "/moneyValue", "a fare label with a TextMesh");
    if (!SpriteOf(ChildOf(gameObject(), 2)))
        throw ContentError(at.file, at.pointer, "a station whose child 2 is its marker sprite");
}

void Station2::OnTriggerEnter2D(Collider2D& other) {
    if (!StationSteps::CarArrives(other, carInside_)) return;
    PlaySound("drop");
    StationSteps::StopCar();
    if (GameController::instance) GameController::instance->isDestination = true;
    if (ProgressBar::instance) ProgressBar::instance->CheckDestinationProgress();
    PayMoney();
    ImpactPickUpPoint();
    InitPassengers();
    StartCoroutine(Continue());
    StartCoroutine(waitForDestroyPassenger());
    StartCoroutine(waitForFadeOutPassenger());
}

void Station2::PayMoney() {
    int fare = Random::Range(kFareMin, kFareEnd);
    if (GameData* data = GameData::instance.get()) {
        // One commit: a fare is never in the balance without being in the level's earnings.
        data->EarnFare(fare);
    }
    GameObject* car =
        PlayerController::instance ? PlayerController::instance->gameObject() : nullptr;
    GameObject* label = CloneAt(moneyValue, car, Vec3{});
    if (auto* text = label ? label->GetComponent<TextMesh>() : nullptr) {
        std::string caption = "+";
        caption += std::to_string(fare);
        text->SetText(caption);
    }
}

void Station2::OnTriggerExit2D(Collider2D& other) {
    StationSteps::CarLeaves(other, carInside_);
}

void Station2::ImpactPickUpPoint() {
    GameObject* marker = ChildOf(gameObject(), 2);
    if (!marker) return;
    float z = marker->transform().localScale.z;
    Tweens().Scale(marker, Vec3{kMarkerScale, kMarkerScale, z}, kImpactTime);
    if (auto* s = SpriteOf(marker)) Tweens().Fade(s, 0, kImpactTime);
}

void Station2::InitPassengers() {
    GameObject* car = Engine::Get().scene().Find("Player");
    GameData* data = GameData::instance.get();
    if (!car || !data) return;
    int figure = data->GetPassengerNumb();
    if (figure < 0 || static_cast<size_t>(figure) >= listPassengers.size()) {
        // Only a store edited by hand gets here; the stop goes on without a figure.
        Debug::Log("Station2: no passenger figure " + std::to_string(figure));
        return;
    }
    clonePassenger = Instantiate(listPassengers[static_cast<size_t>(figure)],
                                 car->transform().position(), transform().rotation());
    if (clonePassenger) Tweens().Move(clonePassenger.get(), transform().position(), kWalkTime);
}

void Station2::InitTalkingTextEnd() {
    if (!clonePassenger) return;
    GameObject* bubble = CloneAt(endPanel, clonePassenger.get(), Vec3{kPraiseX, kPraiseY, 0});
    if (!bubble) return;
    // The bubble walks with the passenger from the car towards the station until both go:
    // chosen for the whole way, the box it sweeps.
    Vec3 from = clonePassenger->transform().position(), to = transform().position();
    const float walked = std::min(1.0f, kRemoveTime / kWalkTime);
    Vec2 way{(to.x - from.x) * walked, (to.y - from.y) * walked};
    Vec2 half = PanelSpot::DrawnBox(bubble).half;
    half = {half.x + std::fabs(way.x) / 2, half.y + std::fabs(way.y) / 2};
    int spot = PanelSpot::Pick(half, {from.x + way.x / 2, from.y + way.y / 2}, kPraiseSpots,
                               PanelSpot::View(bubble->scene()), PanelSpot::Around(bubble));
    const Vec2 off = kPraiseSpots[static_cast<size_t>(spot)];
    PanelSpot::CentreAt(bubble, {from.x + off.x, from.y + off.y});
    PointTailAt(bubble, off);
    SetChildText(bubble, PickLine(gameObject()->scene(), kPraiseEnglish, kPraiseVietnamese));
    if (!listEmoji.empty())
        SetChildSprite(
            bubble,
            listEmoji[static_cast<size_t>(Random::Range(0, static_cast<int>(listEmoji.size())))]);
}

void Station2::InitMoneyEffect() {
    if (moneyEffect) moneyEffect->SetActive(true);
}

void Station2::InitNextCallPanel() {
    PlaySound("call");
    GameData* data = GameData::instance.get();
    if (!data) return;
    data->RandomPassengerNumb();
    LevelController* level = LevelController::instance.get();
    GameObject* panel = CloneAt(nextCallPanel, level ? level->camPos.get() : nullptr, Vec3{});
    size_t figure = static_cast<size_t>(data->GetPassengerNumb());
    if (figure < avatarsImg.size()) SetChildSprite(panel, avatarsImg[figure]);
    SetChildText(panel, PickLine(gameObject()->scene(), kCallEnglish, kCallVietnamese));
}

Routine Station2::Continue() {
    co_await Wait(kStopTime);
    if (GameController::instance) GameController::instance->isDestination = false;
}

Routine Station2::waitForDestroyPassenger() {
    co_await Wait(kRemoveTime);
    // The praise bubble is the figure's child and goes with it.
    if (clonePassenger) ::Destroy(clonePassenger.get());
    if (ProgressBar::instance) ProgressBar::instance->progressNumb += 1;
    co_await Wait(kCallTime - kRemoveTime);
    if (gameObject()->CompareTag(kCallTag)) InitNextCallPanel();
}

Routine Station2::waitForFadeOutPassenger() {
    InitTalkingTextEnd();
    co_await Wait(kCashTime);
    PlaySound("cash");
    InitMoneyEffect();
    if (auto* s = SpriteOf(clonePassenger.get())) Tweens().Fade(s, 0, kFadeTime);
}
