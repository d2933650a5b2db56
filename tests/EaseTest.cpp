/*
 * Holds the game's easing curves against a second, separate set of formulas. A table pairs each
 * curve with its content name and its reference function, and the parameterised tests run once for
 * each row: values, ends, clamping, a tween between two numbers, and parsing of the name. The
 * plain tests then check the references against figures worked out by hand, and the parser against
 * names it must refuse.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/routines/Ease.h"

namespace {

// Penner's tween functions in their original form: t time, b start, c change, d duration.
// Kept in double and in this shape on purpose, so they share no code or algebra with the game's.
constexpr double kS = 1.70158;
constexpr double kPi = 3.14159265358979323846;

double Linear(double t, double b, double c, double d) {
    return c * t / d + b;
}
double InQuad(double t, double b, double c, double d) {
    t /= d;
    return c * t * t + b;
}
double OutQuad(double t, double b, double c, double d) {
    t /= d;
    return -c * t * (t - 2) + b;
}
// Time is scaled to run from 0 to 2, so each half is a unit long. At three quarters, t is 1.5,
// then 0.5, and the result is -0.5 * (0.5 * -1.5 - 1) = 0.875 of the change.
double InOutQuad(double t, double b, double c, double d) {
    t /= d / 2;
    if (t < 1) return c / 2 * t * t + b;
    t -= 1;
    return -c / 2 * (t * (t - 2) - 1) + b;
}
// Below the start while t is under kS / (kS + 1), about 0.63, because the bracket is negative
// there.
double InBack(double t, double b, double c, double d) {
    t /= d;
    return c * t * t * ((kS + 1) * t - kS) + b;
}
// Time is shifted to run from -1 to 0, so both power terms vanish at the end and the value lands
// on b + c.
double OutBack(double t, double b, double c, double d) {
    t = t / d - 1;
    return c * (1 + (kS + 1) * t * t * t + kS * t * t) + b;
}
double InOutBack(double t, double b, double c, double d) {
    double s = kS * 1.525;
    t /= d / 2;
    if (t < 1) return c / 2 * (t * t * ((s + 1) * t - s)) + b;
    t -= 2;
    return c / 2 * (t * t * ((s + 1) * t + s) + 2) + b;
}
// Four parabolas with one steepness, 7.5625 = 2.75 * 2.75. The first reaches the full change at t
// = 1 / 2.75. Each later one is centred by the subtraction and lifted so that it meets its
// neighbour at the full change: at 2 / 2.75 the second gives 0.25 + 0.75 = 1.
double OutBounce(double t, double b, double c, double d) {
    t /= d;
    if (t < 1 / 2.75) return c * (7.5625 * t * t) + b;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return c * (7.5625 * t * t + .75) + b;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return c * (7.5625 * t * t + .9375) + b;
    }
    t -= 2.625 / 2.75;
    return c * (7.5625 * t * t + .984375) + b;
}
// The outward bounce run backwards and turned over. It is called with a start of 0 so that b is
// added just once.
double InBounce(double t, double b, double c, double d) {
    return c - OutBounce(d - t, 0, c, d) + b;
}
// Each half runs at double speed and half height. At the middle the second branch gives 0 * 0.5 +
// c * 0.5, half the change.
double InOutBounce(double t, double b, double c, double d) {
    if (t < d / 2) return InBounce(t * 2, 0, c, d) * .5 + b;
    return OutBounce(t * 2 - d, 0, c, d) * .5 + c * .5 + b;
}
double InOutSine(double t, double b, double c, double d) {
    return -c / 2 * (std::cos(kPi * t / d) - 1) + b;
}

struct Curve {
    Ease ease;
    const char* name;
    double (*reference)(double, double, double, double);
};

// A curve is covered by the parameterised tests only if it has a row here. The name also becomes
// part of the test's name, so it must be unique and hold only letters and digits.
const Curve kCurves[] = {
    {Ease::Linear, "linear", Linear},          {Ease::InQuad, "inQuad", InQuad},
    {Ease::OutQuad, "outQuad", OutQuad},       {Ease::InOutQuad, "inOutQuad", InOutQuad},
    {Ease::InBack, "inBack", InBack},          {Ease::OutBack, "outBack", OutBack},
    {Ease::InOutBack, "inOutBack", InOutBack}, {Ease::InBounce, "inBounce", InBounce},
    {Ease::OutBounce, "outBounce", OutBounce}, {Ease::InOutBounce, "inOutBounce", InOutBounce},
    {Ease::InOutSine, "inOutSine", InOutSine},
};

class EaseCurveTest : public testing::TestWithParam<Curve> {};

TEST_P(EaseCurveTest, MatchesPennerAtQuarterPoints) {
    const Curve& c = GetParam();
    for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        EXPECT_NEAR(EaseValue(c.ease, t), c.reference(t, 0, 1, 1), 2e-6) << "t = " << t;
    }
}

TEST_P(EaseCurveTest, MatchesPennerOnAFineGrid) {
    // Catches a wrong branch boundary (the bounce pieces, the in-out halves).
    const Curve& c = GetParam();
    for (int i = 0; i <= 200; ++i) {
        // Divided afresh at each step, so rounding errors do not add up along the grid.
        float t = i / 200.0f;
        EXPECT_NEAR(EaseValue(c.ease, t), c.reference(t, 0, 1, 1), 4e-6) << "t = " << t;
    }
}

// Exact comparison, with no tolerance: a finished tween must land on its target. NaN must give 0,
// and it slips through a clamp made of plain comparisons, since those are false for it.
TEST_P(EaseCurveTest, EndsAreExactAndOutOfRangeIsClamped) {
    const Curve& c = GetParam();
    EXPECT_EQ(EaseValue(c.ease, 0.0f), 0.0f);
    EXPECT_EQ(EaseValue(c.ease, 1.0f), 1.0f);
    EXPECT_EQ(EaseValue(c.ease, -0.5f), 0.0f);
    EXPECT_EQ(EaseValue(c.ease, 1.5f), 1.0f);
    EXPECT_EQ(EaseValue(c.ease, std::nanf("")), 0.0f);
}

TEST_P(EaseCurveTest, TweenWithNonZeroStartFollowsPenner) {
    // The game's tween formula a + (b - a) * progress against Penner's own start and change.
    const Curve& c = GetParam();
    const float a = 10.0f, b = 20.0f;
    for (float t : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
        float value = a + (b - a) * EaseValue(c.ease, t);
        // Ten times the tolerance of the fine grid, as the change of 10 scales the curve's error
        // too.
        EXPECT_NEAR(value, c.reference(t, a, b - a, 1), 4e-5) << "t = " << t;
    }
}

TEST_P(EaseCurveTest, ParsesItsContentName) {
    const Curve& c = GetParam();
    // Starts from a different curve than the expected one, so a parser that reports success
    // without writing is caught.
    Ease parsed = Ease::Linear == c.ease ? Ease::OutBack : Ease::Linear;
    ASSERT_TRUE(ParseEase(c.name, &parsed));
    EXPECT_EQ(parsed, c.ease);
}

INSTANTIATE_TEST_SUITE_P(AllCurves, EaseCurveTest, testing::ValuesIn(kCurves),
                         [](const testing::TestParamInfo<Curve>& info) {
                             return std::string(info.param.name);
                         });

TEST(EaseTest, ReferenceAgreesWithKnownFigures) {
    // A few hand-checked numbers, so a slip in the reference above cannot hide a slip in the game.
    EXPECT_NEAR(OutBounce(0.5, 0, 1, 1), 0.765625, 1e-12);
    // 0.25 * (2.70158 * 0.5 - 1.70158) = -0.0876975; the outward curve below mirrors it, 1 +
    // 0.0876975.
    EXPECT_NEAR(InBack(0.5, 0, 1, 1), -0.0876975, 1e-7);
    EXPECT_NEAR(OutBack(0.5, 0, 1, 1), 1.0876975, 1e-7);
    EXPECT_NEAR(InOutSine(0.25, 0, 1, 1), 0.1464466, 1e-7);
}

TEST(EaseTest, InOutBounceFromTenToTwentyIsHalfWayAtHalfTime) {
    float a = 10.0f, b = 20.0f;
    EXPECT_FLOAT_EQ(a + (b - a) * EaseValue(Ease::InOutBounce, 0.5f), 15.0f);
}

TEST(EaseTest, BackCurvesOvershoot) {
    EXPECT_LT(EaseValue(Ease::InBack, 0.3f), 0.0f);
    EXPECT_GT(EaseValue(Ease::OutBack, 0.7f), 1.0f);
    EXPECT_LT(EaseValue(Ease::InOutBack, 0.1f), 0.0f);
    EXPECT_GT(EaseValue(Ease::InOutBack, 0.9f), 1.0f);
}

TEST(EaseTest, UnknownNamesAreRejected) {
    // Neither the default nor a curve named below, so the check after the loop shows that a
    // refused name leaves the output alone.
    Ease e = Ease::InBack;
    for (const char* name : {"", "OutQuad", "outquad", "out", "outQuad ", "easeOutQuad"}) {
        EXPECT_FALSE(ParseEase(name, &e)) << name;
    }
    EXPECT_EQ(e, Ease::InBack);
    EXPECT_EQ(DefaultEase(), Ease::OutQuad);
}

}  // namespace
