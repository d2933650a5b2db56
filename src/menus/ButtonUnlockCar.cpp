/*
 * Runs a garage draw from payment to result. A tap takes the price and starts waitForUnlockEffect,
 * which draws a new number at each flash; the last one is the prize, and UnlockCar either refunds
 * it or has SavingUnlockCars store it. The flag spinning_ covers the time from payment to the last
 * flash and holds off both a second purchase and the back key. The result travels between the
 * steps in randomUnlock and listcar, so UnlockCar needs a finished draw before it.
 */
#include "menus/ButtonUnlockCar.h"

#include <string>

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/loop/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/platform/Trace.h"
#include "engine/render/Animator.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIScreens.h"
#include "gameplay/GameData.h"
#include "menus/ButtonChoosingCar.h"
#include "menus/UIController.h"
#include "toolkit/AudioController.h"
#include "toolkit/Countdown.h"
#include "toolkit/_Color.h"
#include "toolkit/_Countdown.h"

REGISTER_COMPONENT(ButtonUnlockCar);

namespace {
constexpr const char* kCategory = "Uncategorized";

void Play(const char* name) {
    if (AudioController::instance) AudioController::instance->PlaySound(name);
}

// An amount of 700 becomes "$700".
std::string Dollars(int amount) {
    std::string s = std::to_string(amount);
    s.insert(s.begin(), '$');
    return s;
}
}  // namespace

void ButtonUnlockCar::Awake() {
    // UIController::ButtonBack finds this object through the instance to ask whether a spin is
    // running.
    RegisterInstance();
}

void ButtonUnlockCar::Start() {
    if (auto* b = GetComponent<Button>()) {
        Ref<ButtonUnlockCar> self = this;
        b->AddListener([self] {
            if (ButtonUnlockCar* u = self.get()) u->ButtonUnlockCarNormal();
        });
    }
    if (priceText) priceText->SetText(std::to_string(kPrice));
    LoadingUnlockCars();
}

void ButtonUnlockCar::Fields(FieldReader& r) {
    r.Field("priceText", priceText);
}

// Only what the stored wins make owned: the car picture on the map is the stored selection's,
// which the car buttons apply.
void ButtonUnlockCar::LoadingUnlockCars() {
    // The list in memory is replaced, not added to, so the calls from Start and from
    // UIController::RestoreGarage don't double its entries.
    listcar = ListCar::ReadStored();
    UIController* ui = UIController::instance.get();
    if (!ui) return;
    for (int n : listcar.listCarJson)
        for (const auto& car : ui->listCars) {
            if (!car || ButtonChoosingCar::IndexOf(car.get()) != n) continue;
            if (auto* b = car->GetComponent<Button>()) b->interactable = true;
            if (Image* p = ButtonChoosingCar::Picture(car.get())) p->color = _Color::white;
        }
}

void ButtonUnlockCar::ButtonUnlockCarNormal() {
    GameData* data = GameData::instance.get();
    UIController* ui = UIController::instance.get();
    // The blocking layer stops taps during a spin; this stops a second tap of the same frame.
    if (!data || !ui || spinning_) return;
    if (data->GetMoney() < kPrice) {
        UIScreens::Show("Warning", kCategory);
        return;
    }
    // The price is taken before the draw and a duplicate is paid back afterwards: a balance of
    // 1000 drops to 0 and then rises to 700.
    data->MinusMoney(kPrice);
    ui->GetMoneyShopText();
    ui->ShowChangingMoney(std::string("-").append(std::to_string(kPrice)));
    // Set before the coroutine starts, so the flag already holds for whatever the coroutine runs
    // before its first wait.
    spinning_ = true;
    StartCoroutine(waitForUnlockEffect());
    ui->DisableAllButtonsWhileUnlocking();
}

Routine ButtonUnlockCar::waitForUnlockEffect() {
    // The counter is a member so that flashes() can report progress. 29 rounds of 0.1 s plus a
    // frame each make the spin last at least 2.9 s.
    for (flashes_ = 1; flashes_ <= kFlashes; ++flashes_) {
        // Each round draws afresh from 2 to 9 and may repeat the previous number. No draw follows
        // the loop, so the number of the 29th round is the prize.
        randomUnlock = Random::Range(kFirstCar, kCarEnd);
        if (UIController* ui = UIController::instance.get())
            for (size_t i = 2; i < ui->listCars.size(); ++i) {
                GameObject* car = ui->listCars[i].get();
                // Frame and IndexOf accept a null car and answer null and -1. As -1 is never
                // drawn, the branch that dereferences car isn't reached with null.
                Image* frame = ButtonChoosingCar::Frame(car);
                if (ButtonChoosingCar::IndexOf(car) == randomUnlock) {
                    if (frame) frame->color = _Color::yellow;
                    if (auto* anim = car->GetComponent<Animator>()) anim->SetTrigger("Click");
                    Play("spinning");
                } else if (frame) {
                    frame->color = _Color::dark_gray;
                }
            }
        co_await Wait(kFlashSeconds);
        co_await NextFrame();
    }
    // The loop ends with the counter at 30; this brings it back to the number of flashes that ran.
    flashes_ = kFlashes;
    UnlockCar();
}

void ButtonUnlockCar::UnlockCar() {
    spinning_ = false;
    UIController* ui = UIController::instance.get();
    GameData* data = GameData::instance.get();
    if (!ui || !data) return;
    // With no stored text there is no earlier win to compare with, so the duplicate check is
    // skipped and the list in memory is extended as it is.
    const bool stored = !PlayerPrefs::GetString(ListCar::ADD_CAR).empty();
    // Null when the garage has fewer pictures than the drawn number needs; the picture steps below
    // are then left out.
    const std::string* picture =
        static_cast<size_t>(randomUnlock) < ui->listCarsImg.size()
            ? &ui->listCarsImg[static_cast<size_t>(randomUnlock)]
            : nullptr;
    for (const auto& car : ui->listCars) {
        if (!car) continue;
        Image* frame = ButtonChoosingCar::Frame(car.get());
        if (ButtonChoosingCar::IndexOf(car.get()) == randomUnlock) {
            if (auto* b = car->GetComponent<Button>()) b->interactable = true;
            if (frame) {
                frame->sprite = ui->choosingCar;
                frame->color = _Color::white;
            }
            if (Image* p = ButtonChoosingCar::Picture(car.get())) p->color = _Color::white;
            if (picture && ui->choosingCarImg) ui->choosingCarImg->sprite = *picture;
            if (picture) ButtonChoosingCar::ShowOnPlayerCar(*picture);
        } else if (frame) {
            frame->sprite = ui->notChoosingCar;
            frame->color = _Color::dark_gray;
        }
    }
    if (stored) {
        // Read again so that the duplicate check uses the stored record. Reading may also clean
        // that record up.
        listcar = ListCar::ReadStored();
        if (listcar.Contains(randomUnlock)) {
            data->PlusMoney(kRefund);
            UIScreens::Show("Refund", kCategory);
            if (ui->moneyRefundText) ui->moneyRefundText->SetText("0");
            // The refund is credited before this, so the count runs up to the new balance: with
            // 250 left after paying, the label goes from $0 to $950.
            Countdown* countUp = _Countdown::_IntRUp(
                this,
                [](int value) {
                    if (UIController* u = UIController::instance.get())
                        if (u->moneyRefundText) u->moneyRefundText->SetText(Dollars(value));
                },
                0, static_cast<float>(data->GetMoney()), 1);
            if (countUp) {
                countUp->SetOverrideTimeScale(true);
                countdowns.push_back(countUp);
            }
            StartCoroutine(waitForRefundSound());
            ui->EnableAllButtonsWhileUnlocking();
            // Leaving here keeps the drawn number from being added a second time.
            return;
        }
    }
    SavingUnlockCars();
}

void ButtonUnlockCar::SavingUnlockCars() {
    // Adds without looking for a duplicate, so the caller must have ruled one out against the
    // stored list, as UnlockCar does.
    listcar.listCarJson.push_back(randomUnlock);
    // The selection and the won car are one purchase: committed together.
    PlayerPrefs::BeginBatch();
    if (GameData::instance) GameData::instance->SetCar(randomUnlock);
    listcar.Store();
    PlayerPrefs::EndBatch();
    Debug::Log(listcar.ToJson());
    StartCoroutine(waitForUnlockSound());
    UIScreens::Show("UnlockCar", kCategory);
    if (UIController* ui = UIController::instance.get()) {
        // The particle is shown by scaling it up; UIController::ButtonCloseUnlockCar scales it
        // back to zero.
        if (ui->moneyEffectParticle)
            Tweens().Scale(ui->moneyEffectParticle.get(),
                           Vec3{kParticleScale, kParticleScale, kParticleScale}, 0.01f);
        if (ui->unlockCarEffectImg && static_cast<size_t>(randomUnlock) < ui->listCarsImg.size())
            ui->unlockCarEffectImg->sprite = ui->listCarsImg[static_cast<size_t>(randomUnlock)];
        ui->EnableAllButtonsWhileUnlocking();
    }
}

Routine ButtonUnlockCar::waitForUnlockSound() {
    co_await Wait(kUnlockSoundDelay);
    Play("unlock");
}

Routine ButtonUnlockCar::waitForRefundSound() {
    co_await Wait(kRefundSoundDelay);
    Play("money_counter");
}
