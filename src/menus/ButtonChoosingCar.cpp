/*
 * Makes a garage car the player's car, both on a tap and when the stored choice is restored. Start
 * wires the tap to ButtonChoosing and calls SavingChoosingCar, which reads the stored number back
 * and paints the matching button. Both paths work on the same state: the car number in GameData,
 * the buttons in UIController's listCars, and the sprite of the car on the map. The static helpers
 * find a button's parts by child position and serve the lottery too, so the child order of a car
 * button matters to both.
 */
#include "menus/ButtonChoosingCar.h"

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Trace.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "gameplay/GameData.h"
#include "gameplay/PlayerController.h"
#include "menus/UIController.h"
#include "services/Vibration.h"
#include "toolkit/AudioController.h"
#include "toolkit/_Color.h"

REGISTER_COMPONENT(ButtonChoosingCar);

namespace {
// A missing object or animator is skipped, so callers can pass a scene reference that was left
// unset.
void Trigger(GameObject* o, const char* name) {
    if (!o) return;
    if (auto* anim = o->GetComponent<Animator>()) anim->SetTrigger(name);
}

// Serves as the test for whether a car number exists as well as the lookup. With 10 pictures, 0 to
// 9 give a picture, while -1 and 10 give null.
const std::string* PictureOf(const UIController& ui, int car) {
    if (car < 0 || static_cast<size_t>(car) >= ui.listCarsImg.size()) return nullptr;
    return &ui.listCarsImg[static_cast<size_t>(car)];
}
}  // namespace

void ButtonChoosingCar::Fields(FieldReader& r) {
    r.Field("index", index);
}

Image* ButtonChoosingCar::Frame(GameObject* carButton) {
    return carButton ? carButton->GetComponent<Image>() : nullptr;
}

Image* ButtonChoosingCar::Picture(GameObject* carButton) {
    if (!carButton || carButton->transform().childCount() == 0) return nullptr;
    return carButton->transform().GetChild(0)->gameObject()->GetComponent<Image>();
}

int ButtonChoosingCar::IndexOf(GameObject* carButton) {
    auto* car = carButton ? carButton->GetComponent<ButtonChoosingCar>() : nullptr;
    return car ? car->index : -1;
}

void ButtonChoosingCar::ShowOnPlayerCar(const std::string& sprite) {
    // The car picture is the first child of the car's first child.
    PlayerController* player = PlayerController::instance.get();
    if (!player || player->transform().childCount() == 0) return;
    Transform* car = player->transform().GetChild(0);
    if (car->childCount() == 0) return;
    if (auto* s = car->GetChild(0)->gameObject()->GetComponent<SpriteRenderer>()) s->sprite = sprite;
}

void ButtonChoosingCar::Start() {
    if (auto* b = GetComponent<Button>()) {
        // The listener keeps a Ref and asks it at each tap instead of holding a bare this.
        Ref<ButtonChoosingCar> self = this;
        b->AddListener([self] {
            if (ButtonChoosingCar* c = self.get()) c->ButtonChoosing();
        });
    }
    SavingChoosingCar();
}

// Restores the stored selection. It writes only when the stored number has no picture: with 10
// pictures a stored 12 becomes 1. Each car button's Start and UIController::RestoreGarage call it,
// so a repeated call has to give the same result.
void ButtonChoosingCar::SavingChoosingCar() {
    UIController* ui = UIController::instance.get();
    if (!ui || !GameData::instance) return;
    int s = GameData::instance->GetCar();
    if (!PictureOf(*ui, s)) {
        // A stored car this garage does not have: the car every player owns instead.
        Debug::Log("Stored \"" + std::string(GameData::CHOOSING_CAR) + "\" is " +
                   std::to_string(s) + ", not a car; set to 1");
        s = 1;
        GameData::instance->SetCar(s);
    }
    // Looked up again because s may just have become 1. It is still null in a garage with fewer
    // than two pictures, hence the checks in the loop.
    const std::string* picture = PictureOf(*ui, s);
    for (const auto& car : ui->listCars) {
        if (!car || IndexOf(car.get()) != s) continue;
        // The selected car is made tappable here without consulting the list of wins.
        if (auto* b = car->GetComponent<Button>()) b->interactable = true;
        if (Image* p = Picture(car.get())) p->color = _Color::white;
        if (Image* f = Frame(car.get())) {
            f->color = _Color::white;
            f->sprite = ui->choosingCar;
        }
        if (picture && ui->choosingCarImg) ui->choosingCarImg->sprite = *picture;
        if (picture) ShowOnPlayerCar(*picture);
    }
}

void ButtonChoosingCar::ButtonChoosing() {
    UIController* ui = UIController::instance.get();
    if (!ui) return;
    if (AudioController::instance) AudioController::instance->PlaySound("click");
    if (ui->smokesAnm.size() > 0) Trigger(ui->smokesAnm[0].get(), "Smoke");
    if (ui->smokesAnm.size() > 1) Trigger(ui->smokesAnm[1].get(), "Smoke_2");
    Trigger(gameObject(), "Click");
    if (ui->choosingCarImg) Trigger(ui->choosingCarImg->gameObject(), "Choosing_Click");
    GameData* data = GameData::instance.get();
    // A stored 0 means vibration is on.
    if (data && data->GetVibrate() == 0) Vibration::Vibrate(kVibrateMs);
    // Stored before the loop below, which reads the selection back through GetCar to choose the
    // picture for the map.
    if (data) data->SetCar(index);
    if (Image* f = Frame(gameObject())) {
        f->sprite = ui->choosingCar;
        f->color = _Color::white;
    }
    if (const std::string* picture = PictureOf(*ui, index); picture && ui->choosingCarImg)
        ui->choosingCarImg->sprite = *picture;
    // Greys the frames of the other cars; this button's own frame is already set. Their pictures
    // and interactable flags are left alone, so a locked car goes on looking locked.
    for (const auto& car : ui->listCars) {
        if (!car) continue;
        if (IndexOf(car.get()) == index) {
            if (const std::string* picture = PictureOf(*ui, data ? data->GetCar() : index))
                ShowOnPlayerCar(*picture);
        } else if (Image* f = Frame(car.get())) {
            f->sprite = ui->notChoosingCar;
            f->color = _Color::dark_gray;
        }
    }
}
