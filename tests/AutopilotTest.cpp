// The autopilot's gap between two car boxes, which decides when it brakes and what it reports
// as the closest miss.
#include "bot/OrientedBox.h"

#include <gtest/gtest.h>

namespace {
struct GapCase {
    const char* what;
    OrientedBox a, b;
    float gap;
};

class AutopilotGap : public testing::TestWithParam<GapCase> {};

TEST_P(AutopilotGap, IsTheSeparationAlongTheBestAxis) {
    const GapCase& c = GetParam();
    EXPECT_NEAR(OrientedBox::Gap(c.a, c.b), c.gap, 1e-4f) << c.what;
    EXPECT_NEAR(OrientedBox::Gap(c.b, c.a), c.gap, 1e-4f) << c.what << ", swapped";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutopilotGap,
    testing::Values(
        GapCase{"side by side", {{0, 0}, {1, 0.5f}, 0}, {{3, 0}, {0.5f, 0.5f}, 0}, 1.5f},
        GapCase{"one above the other", {{0, 0}, {1, 0.5f}, 0}, {{0, 2}, {1, 0.5f}, 0}, 1.0f},
        GapCase{"overlapping", {{0, 0}, {1, 0.5f}, 0}, {{1.5f, 0}, {1, 0.5f}, 0}, -0.5f},
        // A long car turned upright no longer reaches sideways.
        GapCase{"turned", {{0, 0}, {0.5f, 0.5f}, 0}, {{2, 0}, {1.2f, 0.3f}, 90}, 1.2f},
        // Turned 45 degrees, the square's corner reaches sqrt(2) / 2 towards the other.
        GapCase{"corner first", {{0, 0}, {0.5f, 0.5f}, 45}, {{2, 0}, {0.5f, 0.5f}, 0},
                2 - 0.70710678f - 0.5f}));
}  // namespace
