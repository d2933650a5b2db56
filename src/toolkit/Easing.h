#pragma once
#include "toolkit/EasingType.h"

// Easing curves for counters and movers, on 32-bit floats. The step s is never clamped: values
// outside [0, 1] give the formula's value. An unknown type logs a line and yields 0.
class Easing {
  public:
    static constexpr float HalfPi = 1.5707963705062866f;
    static constexpr float Pi = 3.1415927f;

    static float EaseIn(float linearStep, EasingType type);
    static float EaseOut(float linearStep, EasingType type);
    static float EaseInOut(float linearStep, EasingType type);
    // Below 0.5 the InOut curve of easeInType, from 0.5 on that of easeOutType.
    static float EaseInOut(float linearStep, EasingType easeInType, EasingType easeOutType);
    // Positive acceleration leans toward the In curve, negative toward the Out curve; a size
    // above 1 counts as 1.
    static float Ease(float linearStep, float acceleration, EasingType type);

    class Sine {
      public:
        static float EaseIn(float s);
        static float EaseOut(float s);
        static float EaseInOut(float s);
    };

    class Power {
      public:
        static float EaseIn(float s, int power);
        static float EaseOut(float s, int power);
        static float EaseInOut(float s, int power);
    };
};
