#pragma once

// Speed smoothing for traffic, the same rule as the player's car. The traffic drives at a
// constant speed today and does not call it.
class _SpeedControllObstacle {
  public:
    // Moves current towards target by at most speed, never past it.
    static void FloatFollow(float target, float& current, float speed);
};
