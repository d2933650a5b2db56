#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "toolkit/Singleton.h"

// The player's car as the crash and finish logic sees it. For now it only carries the impact
// flag that the continue path clears; the collision handling builds on it.
class PlayerController : public Component, public Singleton<PlayerController> {
  public:
    bool isImpact = false;

    void Awake() override { RegisterInstance(); }
};
