#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/paths/BezierPath.h"

namespace {

constexpr double kK = 0.5522847498;  // the standard cubic stand-in for a quarter circle

// Arc length of a cubic, by composite Simpson's rule on |B'(t)| at high resolution.
double ReferenceLength(const std::vector<PathPoint>& p) {
    auto speed = [&](double t) {
        double u = 1 - t;
        double dx = 3 * u * u * (p[1].x - p[0].x) + 6 * u * t * (p[2].x - p[1].x) +
                    3 * t * t * (p[3].x - p[2].x);
        double dy = 3 * u * u * (p[1].y - p[0].y) + 6 * u * t * (p[2].y - p[1].y) +
                    3 * t * t * (p[3].y - p[2].y);
        return std::sqrt(dx * dx + dy * dy);
    };
    const int n = 200000;
    double h = 1.0 / n, sum = speed(0) + speed(1);
    for (int i = 1; i < n; ++i) sum += speed(i * h) * (i % 2 ? 4 : 2);
    return sum * h / 3;
}

std::vector<PathPoint> QuarterCircle(float r) {
    float k = static_cast<float>(kK) * r;
    return {{r, 0}, {r, k}, {k, r}, {0, r}};
}

// Straight segment from a to b with its controls at the thirds.
void AppendLine(std::vector<PathPoint>& pts, PathPoint a, PathPoint b, bool withEnd = true) {
    if (pts.empty()) pts.push_back(a);
    pts.push_back({a.x + (b.x - a.x) / 3, a.y + (b.y - a.y) / 3});
    pts.push_back({a.x + 2 * (b.x - a.x) / 3, a.y + 2 * (b.y - a.y) / 3});
    if (withEnd) pts.push_back(b);
}

testing::AssertionResult Near(PathPoint p, float x, float y, float tol) {
    if (std::abs(p.x - x) <= tol && std::abs(p.y - y) <= tol) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << p.x << ", " << p.y << ") is not within " << tol
                                       << " of (" << x << ", " << y << ")";
}

TEST(BezierPathTest, StraightLineLengthIsExactAndLookupIsByDistance) {
    // Along each of these lines the parameter t runs unevenly, so a lookup by t instead of by
    // arc length would miss the expected points badly.
    const std::vector<PathPoint> lines[] = {
        {{0, 0}, {2.5f, 0}, {2.9f, 0}, {3, 0}},  // controls bunched towards the far end
        {{0, 0}, {0, 0}, {3, 0}, {3, 0}},        // controls on the anchors: the curve stops at both
    };
    for (const auto& pts : lines) {
        BezierPath path(pts, false);
        EXPECT_NEAR(path.length(), 3.0f, 1e-6f);
        for (float d : {0.0f, 0.001f, 0.5f, 1.5f, 2.25f, 2.999f, 3.0f}) {
            EXPECT_TRUE(
                Near(path.GetPointAtDistance(d, EndOfPathInstruction::Stop), d, 0.0f, 1e-4f))
                << "control x " << pts[1].x << ", d = " << d;
        }
    }
}

TEST(BezierPathTest, QuarterCircleLengthMatchesNumericalIntegral) {
    const float r = 10.0f;
    BezierPath path(QuarterCircle(r), false);
    double expected = ReferenceLength(QuarterCircle(r));
    EXPECT_NEAR(path.length(), expected, expected * 1e-3);
    EXPECT_NEAR(path.length(), expected, expected * 1e-5) << "the table should do far better";
    // And the points are on (very nearly) the circle.
    for (int i = 0; i <= 10; ++i) {
        PathPoint p = path.GetPointAtDistance(path.length() * i / 10, EndOfPathInstruction::Stop);
        EXPECT_NEAR(std::hypot(p.x, p.y), r, r * 3e-4) << "i = " << i;
    }
    EXPECT_NEAR(path.GetRotationAtDistance(0), 90.0f, 1e-3f);
    EXPECT_NEAR(path.GetRotationAtDistance(path.length() * 0.5f), 135.0f, 0.05f);
    EXPECT_NEAR(path.GetRotationAtDistance(path.length(), EndOfPathInstruction::Stop), 180.0f,
                1e-3f);
}

TEST(BezierPathTest, EqualDistancesGiveEqualSteps) {
    // An S-bend whose speed in t varies a lot: successive points one thousandth of the length
    // apart must be that far apart on the curve.
    BezierPath path({{0, 0}, {8, 0}, {-4, 6}, {4, 6}}, false);
    const int n = 1000;
    const float step = path.length() / n;
    PathPoint prev = path.GetPointAtDistance(0);
    for (int i = 1; i <= n; ++i) {
        PathPoint p = path.GetPointAtDistance(step * i, EndOfPathInstruction::Stop);
        float chord = std::hypot(p.x - prev.x, p.y - prev.y);
        ASSERT_NEAR(chord, step, step * 0.002f) << "i = " << i;
        prev = p;
    }
}

struct HeadingCase {
    const char* name;
    std::vector<PathPoint> points;
    float degrees;
};

TEST(BezierPathTest, HeadingOfStraightLines) {
    const HeadingCase cases[] = {
        {"+x", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 0.0f},
        {"+y", {{0, 0}, {0, 1}, {0, 2}, {0, 3}}, 90.0f},
        {"-x", {{0, 0}, {-1, 0}, {-2, 0}, {-3, 0}}, 180.0f},
        {"-y", {{0, 0}, {0, -1}, {0, -2}, {0, -3}}, -90.0f},
        {"diagonal", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, 45.0f},
        // Controls sitting on the anchors: the tangent vanishes at both ends.
        {"-x, controls on anchors", {{3, 0}, {3, 0}, {0, 0}, {0, 0}}, 180.0f},
    };
    for (const HeadingCase& c : cases) {
        BezierPath path(c.points, false);
        for (float f : {0.0f, 0.3f, 1.0f}) {
            float d = path.length() * f;
            float deg = path.GetRotationAtDistance(d, EndOfPathInstruction::Stop);
            EXPECT_NEAR(deg, c.degrees, 1e-3f) << c.name << " at " << d;
            EXPECT_GT(deg, -180.0f) << c.name;
            EXPECT_LE(deg, 180.0f) << c.name;
            PathPoint dir = path.GetDirectionAtDistance(d, EndOfPathInstruction::Stop);
            EXPECT_NEAR(std::hypot(dir.x, dir.y), 1.0f, 1e-5f) << c.name;
        }
    }
}

TEST(BezierPathTest, EndOfPathRules) {
    BezierPath path({{0, 0}, {1, 0}, {2, 0}, {10, 0}}, false);
    const float len = path.length();
    ASSERT_NEAR(len, 10.0f, 1e-5f);
    struct Case {
        EndOfPathInstruction rule;
        float d, x;
    };
    const Case cases[] = {
        {EndOfPathInstruction::Loop, len + 1, 1},
        {EndOfPathInstruction::Loop, -1, len - 1},
        {EndOfPathInstruction::Loop, len, 0},
        {EndOfPathInstruction::Loop, 3 * len + 2.5f, 2.5f},
        {EndOfPathInstruction::Loop, -2 * len - 4, len - 4},
        {EndOfPathInstruction::Stop, len + 1, len},
        {EndOfPathInstruction::Stop, -1, 0},
        {EndOfPathInstruction::Stop, len, len},
        {EndOfPathInstruction::Reverse, len + 1, len - 1},
        {EndOfPathInstruction::Reverse, -1, 1},
        {EndOfPathInstruction::Reverse, 2 * len + 1, 1},
        {EndOfPathInstruction::Reverse, 3 * len - 2, len - 2},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(path.GetPointAtDistance(c.d, c.rule), c.x, 0.0f, 2e-3f))
            << "rule " << static_cast<int>(c.rule) << ", d = " << c.d;
    }
    // The default rule is the loop.
    EXPECT_TRUE(Near(path.GetPointAtDistance(len + 1), 1.0f, 0.0f, 2e-3f));
    // Ping-pong moves the point back along the path; the heading is still the path's own.
    EXPECT_NEAR(path.GetRotationAtDistance(len + 1, EndOfPathInstruction::Reverse), 0.0f, 1e-3f);
}

TEST(BezierPathTest, TwoSegmentsJoinWithoutAJump) {
    // A straight run of 3 along +x, then the quarter circle's shape turning up to +y, joined
    // smoothly (the controls either side of the joint are on one line).
    std::vector<PathPoint> pts = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    const float k = static_cast<float>(kK) * 2;
    pts.insert(pts.end(), {{3 + k, 0}, {5, 2 - k}, {5, 2}});
    BezierPath path(pts, false);
    ASSERT_EQ(path.segmentCount(), 2);
    double second = ReferenceLength({{3, 0}, {3 + k, 0}, {5, 2 - k}, {5, 2}});
    EXPECT_NEAR(path.length(), 3 + second, 1e-4);

    EXPECT_TRUE(Near(path.GetPointAtDistance(3.0f), 3.0f, 0.0f, 1e-4f));
    for (float eps : {1e-2f, 1e-3f}) {
        PathPoint before = path.GetPointAtDistance(3.0f - eps);
        PathPoint after = path.GetPointAtDistance(3.0f + eps);
        EXPECT_NEAR(std::hypot(after.x - before.x, after.y - before.y), 2 * eps, eps * 0.05f);
        EXPECT_NEAR(path.GetRotationAtDistance(3.0f - eps), path.GetRotationAtDistance(3.0f + eps),
                    1.0f);
    }
    EXPECT_TRUE(Near(path.GetPointAtDistance(path.length(), EndOfPathInstruction::Stop), 5.0f, 2.0f,
                     1e-4f));
    EXPECT_NEAR(path.GetRotationAtDistance(path.length(), EndOfPathInstruction::Stop), 90.0f,
                1e-3f);
}

TEST(BezierPathTest, ClosedPathRunsBackToTheFirstAnchor) {
    // A 3 x 3 square, counter-clockwise; the fourth side is the closing segment.
    std::vector<PathPoint> pts;
    AppendLine(pts, {0, 0}, {3, 0});
    AppendLine(pts, {3, 0}, {3, 3});
    AppendLine(pts, {3, 3}, {0, 3});
    AppendLine(pts, {0, 3}, {0, 0}, false);
    ASSERT_EQ(pts.size(), 12u);
    BezierPath path(pts, true);
    EXPECT_EQ(path.segmentCount(), 4);
    EXPECT_NEAR(path.length(), 12.0f, 1e-5f);
    EXPECT_TRUE(Near(path.GetPointAtDistance(10.5f), 0.0f, 1.5f, 1e-3f));
    EXPECT_NEAR(path.GetRotationAtDistance(10.5f), -90.0f, 1e-3f);
    EXPECT_TRUE(Near(path.GetPointAtDistance(12.5f), 0.5f, 0.0f, 1e-3f));
    EXPECT_TRUE(Near(path.GetPointAtDistance(11.999f), 0.0f, 0.001f, 1e-3f));
}

TEST(BezierPathTest, BadPointListsAreRejected) {
    struct Case {
        size_t count;
        bool closed;
        const char* message;
    };
    const Case cases[] = {
        {0, false, "at least 4 points"},
        {1, false, "at least 4 points"},
        {3, false, "at least 4 points"},
        {3, true, "at least 4 points"},
        {5, false, "3n + 1"},
        {6, false, "3n + 1"},
        {4, true, "multiple of 3"},
        {7, true, "multiple of 3"},
    };
    for (const Case& c : cases) {
        std::vector<PathPoint> pts;
        for (size_t i = 0; i < c.count; ++i) pts.push_back({static_cast<float>(i), 0});
        try {
            BezierPath path(pts, c.closed);
            ADD_FAILURE() << c.count << " points, closed " << c.closed << " was accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(BezierPath({{0, 0}, {1, NAN}, {2, 0}, {3, 0}}, false), std::invalid_argument);
    EXPECT_THROW(BezierPath({{0, 0}, {1, 0}, {2, 0}, {INFINITY, 0}}, false), std::invalid_argument);
}

TEST(BezierPathTest, ZeroLengthPathAnswersWithoutNaN) {
    BezierPath path({{2, 5}, {2, 5}, {2, 5}, {2, 5}}, false);
    EXPECT_EQ(path.length(), 0.0f);
    for (auto rule :
         {EndOfPathInstruction::Loop, EndOfPathInstruction::Stop, EndOfPathInstruction::Reverse}) {
        EXPECT_TRUE(Near(path.GetPointAtDistance(1.0f, rule), 2.0f, 5.0f, 0.0f));
        EXPECT_EQ(path.GetRotationAtDistance(1.0f, rule), 0.0f);
    }
    // A default-constructed path is empty but safe to ask.
    BezierPath empty;
    EXPECT_EQ(empty.length(), 0.0f);
    EXPECT_TRUE(Near(empty.GetPointAtDistance(3.0f), 0.0f, 0.0f, 0.0f));
}

}  // namespace
