#pragma once
#include "engine/core/Component.h"

// Spins its object about z at 45 degrees per second, counter-clockwise.
class AutoRotate : public Component {
  public:
    static constexpr float kDegreesPerSecond = 45;
    void Update() override;
};
