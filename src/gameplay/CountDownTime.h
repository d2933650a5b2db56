#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "toolkit/Singleton.h"

// The 3-2-1 after a watched continue video; at its end the tap-to-continue panel comes up.
// It runs once per scene load: afterwards its object is inactive and the count is 0.
class CountDownTime : public Component, public Singleton<CountDownTime> {
  public:
    std::int32_t countDownTime = 3;

    // Runs as a waiting routine of the player's controller.
    Routine waitForEnableContinuePanel();

    void Awake() override;
    void Fields(FieldReader& r) override;
};
