/*
 * Puts the clocks back to their starting values: nothing elapsed, normal speed.
 */
#include "engine/core/Time.h"

void Time::Reset() {
    deltaTime_ = unscaledDeltaTime_ = 0;
    fixedDeltaTime_ = 0.02f;
    time_ = realtime_ = 0;
    timeScale_ = 1;
    frameCount_ = 0;
    inFixedStep_ = false;
    targetFrameRate_ = 60;
}
