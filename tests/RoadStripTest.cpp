// The triangles of a road along a few shapes of centre line: they never fold over, never reach
// beyond the road's width, leave no gap on either side, and keep their dashes where they belong.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "RoadCover.h"
#include "engine/paths/BezierPath.h"
#include "engine/render/RoadStrip.h"

namespace {

constexpr float kPi = 3.14159265f;

std::string Where(float x, float y) {
    std::ostringstream o;
    o << "(" << x << ", " << y << ")";
    return o.str();
}

RoadStyle Style() {
    RoadStyle s;
    s.width = 1.5f;
    s.border = 0.1f;
    s.feather = 0.05f;
    return s;
}

// A quarter of a circle round c from angle a (degrees), counter-clockwise when ccw.
std::vector<PathPoint> Quarter(PathPoint c, float r, float a, bool ccw = true) {
    const float k = 0.5523f * r, d = ccw ? 90.0f : -90.0f;
    auto dir = [](float deg) {
        return PathPoint{std::cos(deg * kPi / 180), std::sin(deg * kPi / 180)};
    };
    PathPoint u = dir(a), v = dir(a + d);
    // Tangents at both ends, in the direction of travel.
    PathPoint tu = ccw ? PathPoint{-u.y, u.x} : PathPoint{u.y, -u.x};
    PathPoint tv = ccw ? PathPoint{-v.y, v.x} : PathPoint{v.y, -v.x};
    PathPoint p0{c.x + r * u.x, c.y + r * u.y}, p3{c.x + r * v.x, c.y + r * v.y};
    return {p0, {p0.x + k * tu.x, p0.y + k * tu.y}, {p3.x - k * tv.x, p3.y - k * tv.y}, p3};
}

std::vector<PathPoint> Line(PathPoint a, PathPoint b) {
    return {a,
            {a.x + (b.x - a.x) / 3, a.y + (b.y - a.y) / 3},
            {a.x + 2 * (b.x - a.x) / 3, a.y + 2 * (b.y - a.y) / 3},
            b};
}

// Straight in along y = -r, round a half circle of radius r, straight back along y = r.
std::vector<std::vector<PathPoint>> Hairpin(float r) {
    return {Line({-4, -r}, {0, -r}), Quarter({0, 0}, r, -90), Quarter({0, 0}, r, 0),
            Line({0, r}, {-4, r})};
}

struct Shape {
    const char* name;
    std::vector<std::vector<PathPoint>> pieces;
};
void PrintTo(const Shape& s, std::ostream* os) {
    *os << s.name;
}

const std::vector<Shape>& Shapes() {
    static const std::vector<Shape> shapes = {
        {"Straight", {Line({0, 0}, {3, 0})}},
        {"WideBend", {Quarter({0, 0}, 3, -90)}},
        {"HairpinHalfTheWidth", Hairpin(0.4f)},
        {"HairpinTighterThanTheMarkings", Hairpin(0.03f)},
        {"RightHandHairpin",
         {Line({-4, 0.4f}, {0, 0.4f}), Quarter({0, 0}, 0.4f, 90, false),
          Quarter({0, 0}, 0.4f, 0, false), Line({0, -0.4f}, {-4, -0.4f})}},
        {"Kink", {Line({0, 0}, {3, 0}), Line({3, 0}, {3, 3})}},
        {"Loop",
         {Quarter({0, 0}, 5, -90), Quarter({0, 0}, 5, 0), Quarter({0, 0}, 5, 90),
          Quarter({0, 0}, 5, 180)}},
        // A street far from the origin, slanted and running down the map, drawn as one curve.
        {"LongSlantedStreet", {Line({36.3f, 16.1f}, {24.7f, -8.3f})}},
    };
    return shapes;
}

class RoadStripShape : public testing::TestWithParam<Shape> {
  protected:
    void SetUp() override {
        for (const auto& pts : GetParam().pieces) paths_.emplace_back(pts, false);
        std::vector<RoadStrip::Piece> chain;
        for (const BezierPath& p : paths_) chain.push_back({&p, {}});
        strip_.Build(chain, style_);
        // The centre line, densely.
        for (const BezierPath& p : paths_)
            for (float d = 0; d <= p.length(); d += 0.02f) {
                PathPoint q = p.GetPointAtDistance(d, EndOfPathInstruction::Stop);
                centre_.push_back({q.x, q.y});
            }
    }
    float DistanceToCentre(Vec2 v) const {
        float best = 1e30f;
        for (Vec2 c : centre_) best = std::min(best, std::hypot(v.x - c.x, v.y - c.y));
        return best;
    }
    // Every 0.1 units along the centre line, at these offsets to its left (negative: right).
    template <class F>
    void Beside(std::initializer_list<float> offsets, F f) const {
        for (const BezierPath& p : paths_)
            for (float d = 0; d <= p.length(); d += 0.1f) {
                PathPoint q = p.GetPointAtDistance(d, EndOfPathInstruction::Stop);
                PathPoint t = p.GetDirectionAtDistance(d, EndOfPathInstruction::Stop);
                for (float o : offsets) f(Vec2{q.x - t.y * o, q.y + t.x * o}, d, o);
            }
    }

    RoadStyle style_ = Style();
    std::vector<BezierPath> paths_;
    std::vector<Vec2> centre_;
    RoadStrip strip_;
};

TEST_P(RoadStripShape, NoTriangleIsFolded) {
    const auto& p = strip_.positions();
    const auto& idx = strip_.indices();
    ASSERT_GT(idx.size(), 0u);
    ASSERT_EQ(idx.size() % 3, 0u);
    int folded = 0;
    float worst = 0;
    for (size_t i = 0; i < idx.size(); i += 3) {
        float a = SignedArea(p[idx[i]], p[idx[i + 1]], p[idx[i + 2]]);
        if (a < -1e-6f) ++folded;
        worst = std::min(worst, a);
    }
    EXPECT_EQ(folded, 0) << "most negative area " << worst;
}

TEST_P(RoadStripShape, EveryLayerStaysWithinItsReachOfTheCentreLine) {
    const float h = style_.width / 2;
    const float soft = std::min(style_.feather / 2, style_.border / 2);
    struct Reach {
        RoadStrip::Layer layer;
        float max;
    } reaches[] = {{RoadStrip::kSurface, h},
                   {RoadStrip::kBorderSoft, h + soft},
                   {RoadStrip::kBorder, h + style_.border},
                   {RoadStrip::kFeather, h + style_.border + style_.feather},
                   {RoadStrip::kMarking, style_.markingWidth / 2 + style_.feather / 2}};
    const auto& p = strip_.positions();
    const auto& idx = strip_.indices();
    for (const Reach& r : reaches) {
        RoadStrip::Range range = strip_.layer(r.layer);
        EXPECT_GT(range.count, 0) << r.layer;
        float far = 0;
        for (int i = range.first; i < range.first + range.count; ++i)
            far = std::max(far, DistanceToCentre(p[idx[i]]));
        EXPECT_LE(far, r.max + 3e-3f) << "layer " << r.layer;
        // And it does reach out that far (no road narrower than asked for).
        EXPECT_GE(far, r.max - 3e-3f) << "layer " << r.layer;
    }
}

// The surface is what lies within half the width of the centre line: round where a bend or a
// kink turns away, a sharp corner where it turns in, no wedge cut out and no spike sticking out.
TEST_P(RoadStripShape, TheSurfaceIsWhatLiesWithinHalfTheWidth) {
    const float h = style_.width / 2;
    RoadCover surface(strip_, {RoadStrip::kSurface});
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (Vec2 c : centre_) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    const bool loop = strip_.closed();
    int missing = 0, extra = 0;
    std::string firstMissing, firstExtra;
    for (float y = lo.y - 1; y <= hi.y + 1; y += 0.07f)
        for (float x = lo.x - 1; x <= hi.x + 1; x += 0.07f) {
            size_t nearest = 0;
            float d = 1e30f;
            for (size_t i = 0; i < centre_.size(); ++i) {
                float di = std::hypot(x - centre_[i].x, y - centre_[i].y);
                if (di < d) d = di, nearest = i;
            }
            // An open road ends square across its last point.
            if (!loop && (nearest == 0 || nearest + 1 == centre_.size())) continue;
            bool in = surface.Contains({x, y});
            if (d < h - 0.02f && !in && missing++ == 0) firstMissing = Where(x, y);
            if (d > h + 0.01f && in && extra++ == 0) firstExtra = Where(x, y);
        }
    EXPECT_EQ(missing, 0) << "first at " << firstMissing;
    EXPECT_EQ(extra, 0) << "first at " << firstExtra;
}

TEST_P(RoadStripShape, BothSidesAreCoveredAllAlong) {
    RoadCover surface(strip_, {RoadStrip::kSurface});
    int gaps = 0;
    std::string first;
    Beside({-0.6f, -0.3f, 0, 0.3f, 0.6f}, [&](Vec2 q, float d, float o) {
        if (surface.Contains(q)) return;
        if (gaps++ == 0)
            first = Where(q.x, q.y) + " at " + std::to_string(d) + " offset " + std::to_string(o);
    });
    EXPECT_EQ(gaps, 0) << "first gap " << first;
}

TEST_P(RoadStripShape, TheFeatherFadesOutToNothing) {
    RoadStrip::Range r = strip_.layer(RoadStrip::kFeather);
    const auto& idx = strip_.indices();
    const auto& c = strip_.colors();
    int clear = 0, solid = 0;
    for (int i = r.first; i < r.first + r.count; ++i) {
        clear += c[idx[i]].a == 0;
        solid += c[idx[i]].a == 255;
    }
    EXPECT_GT(clear, 0);
    EXPECT_GT(solid, 0);
    EXPECT_EQ(clear + solid, r.count);
    EXPECT_FALSE(strip_.opaque(RoadStrip::kFeather));
    EXPECT_TRUE(strip_.opaque(RoadStrip::kSurface));
}

INSTANTIATE_TEST_SUITE_P(Shapes, RoadStripShape, testing::ValuesIn(Shapes()),
                         [](const auto& info) { return std::string(info.param.name); });

float LayerArea(const RoadStrip& s, RoadStrip::Layer l) {
    const auto& p = s.positions();
    const auto& idx = s.indices();
    RoadStrip::Range r = s.layer(l);
    double sum = 0;
    for (int i = r.first; i < r.first + r.count; i += 3)
        sum += SignedArea(p[idx[i]], p[idx[i + 1]], p[idx[i + 2]]);
    return static_cast<float>(sum);
}

RoadStrip Build(const std::vector<BezierPath>& paths, const RoadStyle& style) {
    std::vector<RoadStrip::Piece> chain;
    for (const BezierPath& p : paths) chain.push_back({&p, {}});
    RoadStrip s;
    s.Build(chain, style);
    return s;
}

TEST(RoadStrip, AStraightRoadIsExactlyItsWidthWideWithoutOverlaps) {
    std::vector<BezierPath> paths{BezierPath(Line({0, 0}, {3, 0}), false)};
    RoadStrip s = Build(paths, Style());
    EXPECT_FALSE(s.closed());
    EXPECT_NEAR(s.length(), 3, 1e-4);
    // Overlapping triangles would add up to more, gaps to less.
    EXPECT_NEAR(LayerArea(s, RoadStrip::kSurface), 3 * 1.5f, 1e-4);
    EXPECT_NEAR(LayerArea(s, RoadStrip::kBorder), 2 * 3 * 0.1f, 1e-4);
    EXPECT_NEAR(LayerArea(s, RoadStrip::kFeather), 2 * 3 * 0.05f, 1e-4);
    RoadCover surface(s, {RoadStrip::kSurface});
    for (float x = 0.05f; x < 3; x += 0.1f) {
        EXPECT_TRUE(surface.Contains({x, 0.74f}));
        EXPECT_TRUE(surface.Contains({x, -0.74f}));
        EXPECT_FALSE(surface.Contains({x, 0.76f}));
        EXPECT_FALSE(surface.Contains({x, -0.76f}));
    }
}

TEST(RoadStrip, TheCentreLineIsDashedOnAStraightRoad) {
    std::vector<BezierPath> paths{BezierPath(Line({0, 0}, {10, 0}), false)};
    RoadStyle style = Style();
    style.dashLength = 0.6f;
    style.dashGap = 0.4f;
    RoadStrip s = Build(paths, style);
    RoadCover marks(s, {RoadStrip::kMarking});
    // Dashes every metre, the first centred half a gap in: 0.2 to 0.8, 1.2 to 1.8, ...
    for (int k = 0; k < 10; ++k) {
        float mid = k + 0.5f;
        EXPECT_TRUE(marks.Contains({mid, 0})) << k;
        EXPECT_TRUE(marks.Contains({mid, 0.03f})) << k;
        EXPECT_FALSE(marks.Contains({mid, 0.1f})) << k;
        EXPECT_FALSE(marks.Contains({static_cast<float>(k) + 0.02f, 0})) << "gap " << k;
    }
    style.markings = false;
    EXPECT_EQ(Build(paths, style).layer(RoadStrip::kMarking).count, 0);
}

TEST(RoadStrip, ALoopClosesWithoutSeamAndAWholeNumberOfDashes) {
    std::vector<BezierPath> paths;
    for (float a : {-90.0f, 0.0f, 90.0f, 180.0f}) paths.emplace_back(Quarter({0, 0}, 5, a), false);
    RoadStrip s = Build(paths, Style());
    EXPECT_TRUE(s.closed());
    // An annulus from 4.25 to 5.75: pi (5.75^2 - 4.25^2).
    EXPECT_NEAR(LayerArea(s, RoadStrip::kSurface), kPi * 15, kPi * 15 * 0.003f);
    // Every dash is as long as the others, the one across the start too.
    RoadCover marks(s, {RoadStrip::kMarking});
    int on = 0, runs = 0;
    bool prev = marks.Contains({0, -5});
    const int steps = 4000;
    for (int i = 1; i <= steps; ++i) {
        float a = -kPi / 2 + 2 * kPi * i / steps;
        bool cur = marks.Contains({5 * std::cos(a), 5 * std::sin(a)});
        on += cur;
        runs += cur && !prev;
        prev = cur;
    }
    float expected = std::round(s.length() / 1.1f);
    EXPECT_EQ(runs, expected);
    // Each dash is 0.6 of every 1.1 (stretched by less than a percent to fit).
    EXPECT_NEAR(static_cast<float>(on) / steps, 0.6f / 1.1f, 0.01f);
}

TEST(RoadStrip, APathMovedIntoTheRoadsSpaceIsBuiltThere) {
    BezierPath path(Line({0, 0}, {2, 0}), false);
    // Turned a quarter to the left and moved to (5, 1), twice as big.
    RenderAffine m = RenderAffine::TRS({5, 1}, 90, {2, 2});
    RoadStrip s;
    s.Build({{&path, m}}, Style());
    EXPECT_NEAR(s.length(), 4, 1e-4);
    RoadCover surface(s, {RoadStrip::kSurface});
    EXPECT_TRUE(surface.Contains({5, 4.9f}));
    EXPECT_TRUE(surface.Contains({5.7f, 3}));
    EXPECT_FALSE(surface.Contains({5.8f, 3}));
    EXPECT_FALSE(surface.Contains({5, 5.1f}));
    EXPECT_NEAR(LayerArea(s, RoadStrip::kSurface), 4 * 1.5f, 1e-3);
}

TEST(RoadStrip, NothingToBuildFromGivesNoTriangles) {
    RoadStrip s;
    s.Build({}, Style());
    EXPECT_TRUE(s.positions().empty());
    EXPECT_TRUE(s.indices().empty());
    for (int l = 0; l < RoadStrip::kLayerCount; ++l)
        EXPECT_EQ(s.layer(static_cast<RoadStrip::Layer>(l)).count, 0);
}

}  // namespace
