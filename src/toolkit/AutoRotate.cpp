#include "toolkit/AutoRotate.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

REGISTER_COMPONENT(AutoRotate);

void AutoRotate::Update() {
    float& r = transform().localRotation;
    // Kept within one turn so a spinner left running for hours keeps its float precision.
    r = std::fmod(r + kDegreesPerSecond * Time::deltaTime(), 360.0f);
}
