#pragma once

// Speed smoothing of the player's car.
class _SpeedControll {
  public:
    // Moves current towards target by at most speed, never past it.
    static void FloatFollow(float target, float& current, float speed);
};
