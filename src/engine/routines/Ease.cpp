/*
 * Maps a time fraction to tween progress and finds a curve by its content name. EaseValue settles
 * both ends and NaN itself, so Curve sees only fractions strictly between 0 and 1. The in and
 * in-out bounce forms are built by mirroring and halving OutBounce.
 */
#include "engine/routines/Ease.h"

#include <cmath>

namespace {

constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kPi = 3.14159265f;

// Four parabolas that meet at 1: since d * d = n, the first reaches n / (d * d) = 1 at t = 1 / d.
// The later ones dip to 0.75, 0.9375 and 0.984375 before returning to 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float Curve(Ease e, float t) {
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad: {
            if (t < 0.5f) return 2.0f * t * t;
            float u = 1.0f - t;
            return 1.0f - 2.0f * u * u;
        }
        case Ease::InBack:
            // Goes below zero first: t = 0.5 gives about -0.088, so the value backs away from its
            // target before moving towards it.
            return t * t * ((kBack + 1.0f) * t - kBack);
        case Ease::OutBack: {
            float u = t - 1.0f;
            return 1.0f + u * u * ((kBack + 1.0f) * u + kBack);
        }
        case Ease::InOutBack: {
            float u = 2.0f * t;
            if (u < 1.0f) return 0.5f * u * u * ((kBackInOut + 1.0f) * u - kBackInOut);
            u -= 2.0f;
            return 0.5f * (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f);
        }
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half runs a whole bounce at double speed and half height: t = 0.25 gives 0.5 *
            // (1 - OutBounce(0.5)), about 0.117.
            if (t < 0.5f) return 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t));
            return 0.5f * (1.0f + OutBounce(2.0f * t - 1.0f));
        case Ease::InOutSine:
            return 0.5f * (1.0f - std::cos(kPi * t));
    }
    // A value outside the enum behaves as linear.
    return t;
}

}  // namespace

float EaseValue(Ease e, float t) {
    // The ends are pinned: float rounding in the back and sine forms would otherwise leave a
    // finished tween a hair off its target.
    if (!(t > 0.0f)) return 0.0f;  // NaN lands here too
    if (t >= 1.0f) return 1.0f;
    return Curve(e, t);
}

Ease DefaultEase() {
    return Ease::OutQuad;
}

// On an unknown name *out keeps its value; a null out just tests whether the name exists.
bool ParseEase(std::string_view name, Ease* out) {
    struct Entry {
        std::string_view name;
        Ease ease;
    };
    static constexpr Entry kNames[] = {
        {"linear", Ease::Linear},       {"inQuad", Ease::InQuad},
        {"outQuad", Ease::OutQuad},     {"inOutQuad", Ease::InOutQuad},
        {"inBack", Ease::InBack},       {"outBack", Ease::OutBack},
        {"inOutBack", Ease::InOutBack}, {"inBounce", Ease::InBounce},
        {"outBounce", Ease::OutBounce}, {"inOutBounce", Ease::InOutBounce},
        {"inOutSine", Ease::InOutSine},
    };
    for (const Entry& entry : kNames) {
        if (entry.name == name) {
            if (out) *out = entry.ease;
            return true;
        }
    }
    return false;
}
