// Easing curves, the smoother and the integer counter's interpolation.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestRun.h"
#include "engine/loop/Engine.h"
#include "toolkit/Easing.h"
#include "toolkit/IntSmooth.h"
#include "toolkit/Smooth.h"
#include "toolkit/_F.h"

namespace {

enum class Curve { In, Out, InOut };

// Lets the tables below choose one of the three functions by value; the default branch serves
// InOut.
float Eval(Curve c, float s, EasingType t) {
    switch (c) {
        case Curve::In:
            return Easing::EaseIn(s, t);
        case Curve::Out:
            return Easing::EaseOut(s, t);
        default:
            return Easing::EaseInOut(s, t);
    }
}

// Collects the text of the engine's log lines. The listener holds this object's address, so a copy
// would not receive lines and the object must not be moved.
struct LogLines {
    explicit LogLines(Engine& engine) {
        engine.trace().AddListener([this](const std::string& kind, const nlohmann::json& line) {
            if (kind == "log") lines.push_back(line["text"].get<std::string>());
        });
    }
    std::vector<std::string> lines;
};

TEST(EasingCurves, ValuesAtTheirKnownPoints) {
    struct Case {
        Curve curve;
        EasingType type;
        float s, expected;
    };
    // Most expected values are sums of powers of two and are compared exactly. For example,
    // Quartic at 0.75 in the InOut curve is 1 - 8 * 0.25^4 = 0.96875, and Cubic at 0.25 is 4 *
    // 0.25^3 = 0.0625. The step jumps to 1 at 0.5 itself.
    const Case cases[] = {
        {Curve::Out, EasingType::Step_0, 0.5f, 1},
        {Curve::Out, EasingType::Step_0, 0.4999f, 0},
        {Curve::In, EasingType::Step_0, 0.5f, 1},
        {Curve::InOut, EasingType::Step_0, 0.4999f, 0},
        {Curve::InOut, EasingType::Quadratic_3, 0.5f, 0.5f},
        {Curve::InOut, EasingType::Quadratic_3, 0.25f, 0.125f},
        {Curve::InOut, EasingType::Cubic_4, 0.25f, 0.0625f},
        {Curve::InOut, EasingType::Quartic_5, 0.75f, 0.96875f},
        {Curve::InOut, EasingType::Quintic_6, 0.75f, 0.984375f},
        {Curve::Out, EasingType::Quadratic_3, 0.5f, 0.75f},
        {Curve::Out, EasingType::Cubic_4, 0.5f, 0.875f},
        {Curve::Out, EasingType::Quartic_5, 0.5f, 0.9375f},
        {Curve::In, EasingType::Quintic_6, 0.5f, 0.03125f},
        {Curve::In, EasingType::Linear_1, 1.75f, 1.75f},  // never clamped
        {Curve::Out, EasingType::Sine_2, 1, std::sin(Easing::HalfPi)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.curve, c.s, c.type), c.expected)
            << "type " << static_cast<int>(c.type) << " curve " << static_cast<int>(c.curve)
            << " at " << c.s;
}

// Compared with a tolerance, because a float cannot hold pi exactly and the sine and cosine may
// miss 0 and 1 by a little.
TEST(EasingCurves, SineCurvesReachTheirEnds) {
    EXPECT_NEAR(Easing::EaseIn(0, EasingType::Sine_2), 0, 1e-6);
    EXPECT_NEAR(Easing::EaseIn(1, EasingType::Sine_2), 1, 1e-6);
    EXPECT_NEAR(Easing::EaseOut(0, EasingType::Sine_2), 0, 1e-6);
    EXPECT_NEAR(Easing::EaseInOut(0, EasingType::Sine_2), 0, 1e-6);
    EXPECT_NEAR(Easing::EaseInOut(0.5f, EasingType::Sine_2), 0.5f, 1e-6);
    EXPECT_NEAR(Easing::EaseInOut(1, EasingType::Sine_2), 1, 1e-6);
}

// The power curves against their closed forms, also outside [0, 1] where they are not clamped.
TEST(EasingCurves, PowerCurvesMatchTheirClosedForms) {
    const EasingType types[] = {EasingType::Quadratic_3, EasingType::Cubic_4, EasingType::Quartic_5,
                                EasingType::Quintic_6};
    for (int k = 0; k < 4; ++k) {
        // The exponent follows the place in the array, not the digit in the type's name:
        // Quadratic_3 is the power 2 and Quintic_6 the power 5.
        const int n = k + 2;
        // Covers s from -0.5 to 1.5 in tenths. Whole exponents keep the powers of negative numbers
        // defined.
        for (int i = -5; i <= 15; ++i) {
            const double s = i / 10.0;
            const double in = std::pow(s, n), out = 1 - std::pow(1 - s, n);
            const double t = 2 * s;
            // Two half-size copies of the power curve that meet at 0.5. With n = 2 and s = 0.75, t
            // is 1.5 and the result is 1 - 0.5 * 0.5^2 = 0.875.
            const double inOut = t < 1 ? 0.5 * std::pow(t, n) : 1 - 0.5 * std::pow(2 - t, n);
            const float fs = static_cast<float>(s);
            EXPECT_NEAR(Easing::EaseIn(fs, types[k]), in, 1e-5) << n << " " << s;
            EXPECT_NEAR(Easing::EaseOut(fs, types[k]), out, 1e-5) << n << " " << s;
            EXPECT_NEAR(Easing::EaseInOut(fs, types[k]), inOut, 1e-5) << n << " " << s;
            // Exact, unlike the checks above: the general power form must give the same float as
            // the named type.
            EXPECT_EQ(Easing::Power::EaseOut(fs, n), Easing::EaseOut(fs, types[k]));
        }
    }
}

TEST(EasingCurves, UnknownTypeLogsItsLineAndGivesZero) {
    Engine engine;
    QuietLog quiet;
    LogLines logs(engine);
    struct Case {
        Curve curve;
        int type;
        const char* line;
    };
    // Types outside the named ones, on both sides of the range; each of the three functions has
    // its own message.
    const Case cases[] = {
        {Curve::In, 7, "EaseIn error"},
        {Curve::Out, 7, "EaseOut error"},
        {Curve::InOut, 7, "EaseInOut error"},
        {Curve::InOut, -1, "EaseInOut error"},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so the comparison below also proves that exactly one line was
        // logged.
        logs.lines.clear();
        EXPECT_EQ(Eval(c.curve, 0.5f, static_cast<EasingType>(c.type)), 0.0f);
        EXPECT_EQ(logs.lines, std::vector<std::string>{c.line});
    }
}

TEST(EasingCurves, AccelerationBlendsTowardTheInOrOutCurve) {
    const EasingType types[] = {EasingType::Quadratic_3, EasingType::Sine_2, EasingType::Quintic_6};
    for (EasingType type : types) {
        for (float s : {0.0f, 0.2f, 0.5f, 0.9f, 1.0f}) {
            SCOPED_TRACE(s);
            EXPECT_EQ(Easing::Ease(s, 0, type), s);
            EXPECT_EQ(Easing::Ease(s, 3, type), Easing::Ease(s, 1, type));
            EXPECT_NEAR(Easing::Ease(s, 1, type), Easing::EaseIn(s, type), 1e-6);
            EXPECT_NEAR(Easing::Ease(s, -1, type), Easing::EaseOut(s, type), 1e-6);
            EXPECT_NEAR(Easing::Ease(s, -0.5f, type), (s + Easing::EaseOut(s, type)) / 2, 1e-6);
        }
    }
}

// The first type is used below one half and the second from there on, each through its own InOut
// curve. At 0.6 Quintic gives 1 - 16 * 0.4^5 = 0.83616. The two pieces need not join up.
TEST(EasingCurves, TwoTypeInOutSwitchesCurvesAtOneHalf) {
    const EasingType lin = EasingType::Linear_1, quint = EasingType::Quintic_6;
    EXPECT_EQ(Easing::EaseInOut(0.3f, lin, quint), 0.3f);
    EXPECT_EQ(Easing::EaseInOut(0.4999f, lin, quint), 0.4999f);
    EXPECT_EQ(Easing::EaseInOut(0.6f, lin, quint), Easing::EaseInOut(0.6f, quint));
    EXPECT_NEAR(Easing::EaseInOut(0.6f, lin, quint), 0.83616f, 1e-5);
    // 0.5 itself takes the second curve.
    EXPECT_EQ(Easing::EaseInOut(0.5f, quint, EasingType::Step_0), 1.0f);
}

// ---- smoother ----

class LerpRecorder : public Smooth {
  public:
    std::vector<float> got;

  protected:
    // Execute applies the curve and passes the result here, so got holds eased values, not the raw
    // input.
    void DOExecute(float lerp) override { got.push_back(lerp); }
};

TEST(SmoothExecute, PicksTheCurveOfItsInOutType) {
    struct Case {
        int inOut;
        float expected;  // Quadratic at 0.25
    };
    // Worked from 0.25: In is 0.25^2 = 0.0625, Out is 1 - 0.75^2 = 0.4375 and InOut is 2 * 0.25^2
    // = 0.125.
    const Case cases[] = {
        {static_cast<int>(InOutType::In), 0.0625f},
        {static_cast<int>(InOutType::Out), 0.4375f},
        {static_cast<int>(InOutType::InOut), 0.125f},
        {9, 0.125f},  // anything else: InOut
    };
    for (const Case& c : cases) {
        LerpRecorder r;
        r.easingType = EasingType::Quadratic_3;
        r.inOutType = static_cast<InOutType>(c.inOut);
        r.Execute(0.25f);
        EXPECT_EQ(r.got, std::vector<float>{c.expected}) << c.inOut;
    }
}

// A new smoother passes its input through unchanged; the Quadratic Out curve comes only with
// DefaultAttributes.
TEST(SmoothExecute, StartsLinearAndDefaultsToQuadraticOut) {
    LerpRecorder r;
    r.Execute(0.25f);
    EXPECT_EQ(r.got, std::vector<float>{0.25f});
    r.DefaultAttributes();
    EXPECT_EQ(r.inOutType, InOutType::Out);
    EXPECT_EQ(r.easingType, EasingType::Quadratic_3);
}

TEST(SmoothIntSmooth, InterpolatesRoundsAndStaysWithinItsBounds) {
    std::vector<int> shown;
    IntSmooth s;
    // The cast names the overload that takes a float and returns an int. SetAttributes also sets
    // the default curve, so the test must choose its own curve after this call.
    s.SetAttributes([&](int v) { shown.push_back(v); }, 10, 20,
                    static_cast<int (*)(float)>(&_F::Roundup));
    EXPECT_EQ(s.easingType, EasingType::Quadratic_3);
    EXPECT_EQ(s.inOutType, InOutType::Out);
    s.inOutType = InOutType::In;
    s.easingType = EasingType::Linear_1;
    // The linear curve does not clamp, so the bounds do: -0.5 would give 5 and is held at 10, and
    // 1.5 would give 25 and is held at 20. At 0.01 the value 10.1 is rounded up to 11.
    for (float p : {-0.5f, 0.0f, 0.01f, 0.5f, 1.0f, 1.5f}) s.Execute(p);
    EXPECT_EQ(shown, (std::vector<int>{10, 10, 11, 15, 20, 20}));

    // New bounds keep the curve and the callbacks.
    shown.clear();
    // The end lies below the start here, so the limits must work for a falling count too: half way
    // from 0 to -4 is -2.
    s.ReSetAttributes(0, -4);
    s.Execute(0.5f);
    EXPECT_EQ(shown, std::vector<int>{-2});
    EXPECT_EQ(s.easingType, EasingType::Linear_1);
}

}  // namespace
