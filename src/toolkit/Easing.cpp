#include "toolkit/Easing.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Trace.h"

namespace {

// Single-precision pow: std::pow(float, int) would promote to double.
float PowF(float s, int n) {
    return std::pow(s, static_cast<float>(n));
}

// +1 for odd powers, -1 for even ones: folds both Out and InOut forms into one expression.
float Sign(int n) {
    return (n % 2 != 0) ? 1.0f : -1.0f;
}

float StepCurve(float s) {
    return s < 0.5f ? 0.0f : 1.0f;
}

// Power of the polynomial curves, or 0 for a type that is not one.
int PowerOf(EasingType type) {
    switch (type) {
        case EasingType::Quadratic_3:
            return 2;
        case EasingType::Cubic_4:
            return 3;
        case EasingType::Quartic_5:
            return 4;
        case EasingType::Quintic_6:
            return 5;
        default:
            return 0;
    }
}

}  // namespace

float Easing::Sine::EaseIn(float s) {
    return std::sin(s * HalfPi - HalfPi) + 1.0f;
}
float Easing::Sine::EaseOut(float s) {
    return std::sin(s * HalfPi);
}
float Easing::Sine::EaseInOut(float s) {
    return (std::sin(s * Pi - HalfPi) + 1.0f) * 0.5f;
}

float Easing::Power::EaseIn(float s, int power) {
    return PowF(s, power);
}

float Easing::Power::EaseOut(float s, int power) {
    float k = Sign(power);
    return k * (PowF(s - 1.0f, power) + k);
}

float Easing::Power::EaseInOut(float s, int power) {
    float t = s * 2.0f;
    if (t < 1.0f) return 0.5f * PowF(t, power);
    float k = Sign(power);
    return k * 0.5f * (PowF(t - 2.0f, power) + 2.0f * k);
}

namespace {
// The three directions share one table of types; only the curve family and the error line differ.
float Dispatch(float s, EasingType type, float (*sine)(float), float (*power)(float, int),
               const char* error) {
    switch (type) {
        case EasingType::Linear_1:
            return s;
        case EasingType::Step_0:
            return StepCurve(s);
        case EasingType::Sine_2:
            return sine(s);
        default:
            break;
    }
    if (int n = PowerOf(type)) return power(s, n);
    Debug::Log(error);
    return 0.0f;
}
}  // namespace

float Easing::EaseIn(float s, EasingType type) {
    return Dispatch(s, type, &Sine::EaseIn, &Power::EaseIn, "EaseIn error");
}

float Easing::EaseOut(float s, EasingType type) {
    return Dispatch(s, type, &Sine::EaseOut, &Power::EaseOut, "EaseOut error");
}

float Easing::EaseInOut(float s, EasingType type) {
    return Dispatch(s, type, &Sine::EaseInOut, &Power::EaseInOut, "EaseInOut error");
}

float Easing::EaseInOut(float s, EasingType easeInType, EasingType easeOutType) {
    return s < 0.5f ? EaseInOut(s, easeInType) : EaseInOut(s, easeOutType);
}

float Easing::Ease(float s, float acceleration, EasingType type) {
    float e = s;
    if (acceleration > 0.0f)
        e = EaseIn(s, type);
    else if (acceleration < 0.0f)
        e = EaseOut(s, type);
    return s + (e - s) * std::min(std::fabs(acceleration), 1.0f);
}
