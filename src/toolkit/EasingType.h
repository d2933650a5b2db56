#pragma once
#include <cstdint>

// The curve of an ease. The digit in a name is not its value: content and saved settings use
// the numbers.
enum class EasingType : std::int32_t {
    Linear_1 = 0,
    Step_0 = 1,
    Sine_2 = 2,
    Quadratic_3 = 3,
    Cubic_4 = 4,
    Quartic_5 = 5,
    Quintic_6 = 6,
};
