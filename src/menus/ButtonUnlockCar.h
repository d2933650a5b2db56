#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "menus/ListCar.h"
#include "toolkit/Singleton.h"

class Countdown;
class Text;

// The garage's lottery: for 1000 a spin flashes random cars among numbers 2 to 9 and grants
// the one it stops on. A new car becomes owned, selected and stored; one already owned is not
// granted again and 700 comes back instead. The stored wins are re-applied when the scene starts.
class ButtonUnlockCar : public Component, public Singleton<ButtonUnlockCar> {
  public:
    static constexpr int kPrice = 1000;
    static constexpr int kRefund = 700;
    // Drawn from kFirstCar up to (not including) kCarEnd: cars 0 and 1 are owned from the start.
    static constexpr int kFirstCar = ListCar::kFirstLocked;
    static constexpr int kCarEnd = ListCar::kLastLocked + 1;
    static constexpr int kFlashes = 29;
    static constexpr float kFlashSeconds = 0.1f;
    static constexpr float kUnlockSoundDelay = 0.2f;
    static constexpr float kRefundSoundDelay = 0.51f;
    static constexpr float kParticleScale = 130;

    // The car the latest spin drew; 0 until a spin has run in this scene load.
    int randomUnlock = 0;
    ListCar listcar;
    std::vector<Ref<Countdown>> countdowns;
    // The price on the button, written from kPrice.
    Ref<Text> priceText;

    void LoadingUnlockCars();
    void ButtonUnlockCarNormal();
    Routine waitForUnlockEffect();
    void UnlockCar();
    void SavingUnlockCars();
    Routine waitForUnlockSound();
    Routine waitForRefundSound();

    // Flashes run so far in the current spin (0 while none runs), for the screens and tests.
    int flashes() const { return flashes_; }
    bool spinning() const { return spinning_; }

    void Awake() override;
    void Start() override;
    void Fields(FieldReader& r) override;

  private:
    int flashes_ = 0;
    bool spinning_ = false;
};
