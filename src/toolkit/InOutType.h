#pragma once
#include <cstdint>

// Which end of a curve is eased.
enum class InOutType : std::int32_t {
    InOut = 0,
    Out = 1,
    In = 2,
};
