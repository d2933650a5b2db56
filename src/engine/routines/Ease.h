#pragma once
#include <string_view>

// The tween curves the game uses, written from Robert Penner's closed forms. A tween from a to b
// is a + (b - a) * EaseValue(e, t), so a start value other than zero comes out right.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    InOutSine,
};

// Progress of curve e at time fraction t. t is clamped to [0, 1]; every curve gives exactly 0 at
// t = 0 and exactly 1 at t = 1, so a finished tween lands on its end value.
float EaseValue(Ease e, float t);

// The ease of a tween that names none.
Ease DefaultEase();

// Content names: "linear", "inQuad", "outQuad", "inOutQuad", "inBack", "outBack", "inOutBack",
// "inBounce", "outBounce", "inOutBounce", "inOutSine". Case matters. False for anything else.
bool ParseEase(std::string_view name, Ease* out);
