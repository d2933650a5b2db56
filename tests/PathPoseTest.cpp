// The one-lookup pose (point and heading in float) against the separate careful lookups, on
// bare paths and through the cached world frame of a path's object.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/loop/Engine.h"
#include "engine/paths/PathCreator.h"

namespace {

// Checks that a pose taken in one lookup agrees with the separate point and rotation lookups,
// first on a bare BezierPath, then through a PathCreator whose object hangs under a parent that
// moves, turns and changes size. The separate lookups serve as the reference, so few coordinates
// are written out by hand. Headings are compared through AngleGap, which folds a difference into 0
// to 180: 179.9 and -179.9 come out 0.2 apart, not 359.8.
float AngleGap(float a, float b) {
    float d = std::fmod(std::abs(a - b), 360.0f);
    return d > 180 ? 360 - d : d;
}

TEST(PathPoseTest, AgreesWithPointAndRotationLookups) {
    struct Case {
        const char* name;
        std::vector<PathPoint> points;
        bool closed;
    };
    const Case cases[] = {
        {"corner of a route", {{0, -20}, {24, -20}, {30, -14}, {30, 0}}, false},
        {"circle",
         {{6, 0},
          {6, 3.3f},
          {3.3f, 6},
          {0, 6},
          {-3.3f, 6},
          {-6, 3.3f},
          {-6, 0},
          {-6, -3.3f},
          {-3.3f, -6},
          {0, -6},
          {3.3f, -6},
          {6, -3.3f}},
         true},
        // The curve stops at both ends: the heading there comes from the careful lookup.
        {"controls on anchors", {{3, 0}, {3, 0}, {0, 0}, {0, 0}}, false},
        {"far from the origin", {{900, 900}, {950, 880}, {990, 960}, {1000, 1000}}, false},
    };
    for (const Case& c : cases) {
        BezierPath path(c.points, c.closed);
        // The distances run from -3/40 to 43/40 of the length, so both end rules are also tried
        // 7.5% before the start and 7.5% past the end.
        for (int i = -3; i <= 43; ++i) {
            float d = path.length() * static_cast<float>(i) / 40;
            for (auto rule : {EndOfPathInstruction::Loop, EndOfPathInstruction::Stop}) {
                PathPose pose = path.GetPoseAtDistance(d, rule);
                PathPoint p = path.GetPointAtDistance(d, rule);
                EXPECT_NEAR(pose.point.x, p.x, 2e-3f) << c.name << " at " << d;
                EXPECT_NEAR(pose.point.y, p.y, 2e-3f) << c.name << " at " << d;
                EXPECT_LT(AngleGap(pose.rotation, path.GetRotationAtDistance(d, rule)), 1e-2f)
                    << c.name << " at " << d;
                // The range is half open: straight back must read 180, never -180, so that one
                // direction has one number.
                EXPECT_GT(pose.rotation, -180.0f);
                EXPECT_LE(pose.rotation, 180.0f);
            }
        }
    }
}

// A car driving on with its cursor, in steps much shorter than a table span and across the
// joins of segments: every pose matches the careful lookups, and its direction is the unit
// vector of its angle.
TEST(PathPoseTest, DrivingOnWithACursorStaysOnTheCurve) {
    // Taken as anchor, control, control, these are four segments around a 60 by 40 rectangle. Both
    // controls of a segment lie on the same corner, which makes the curve turn sharply there.
    std::vector<PathPoint> route = {{30, 0},    {30, 20},  {30, 20},  {0, 20},
                                    {-30, 20},  {-30, 20}, {-30, 0},  {-30, -20},
                                    {-30, -20}, {0, -20},  {30, -20}, {30, -20}};
    BezierPath path(route, true);
    // One cursor serves the whole drive, while the reference lookups below take none, so a cursor
    // left on the wrong span shows up as a difference.
    PathCursor cursor;
    float worstPoint = 0, worstAngle = 0;
    // Two laps: the second begins with the cursor still at the end of the first, which tests the
    // wrap back to the start.
    for (float d = 0; d < 2 * path.length(); d += 0.0731f) {
        PathPose pose = path.GetPoseAtDistance(d, EndOfPathInstruction::Loop, &cursor);
        PathPoint p = path.GetPointAtDistance(d);
        worstPoint =
            std::max({worstPoint, std::abs(pose.point.x - p.x), std::abs(pose.point.y - p.y)});
        worstAngle = std::max(worstAngle, AngleGap(pose.rotation, path.GetRotationAtDistance(d)));
        EXPECT_NEAR(std::hypot(pose.direction.x, pose.direction.y), 1.0f, 1e-5f) << d;
        EXPECT_LT(
            AngleGap(pose.rotation, std::atan2(pose.direction.y, pose.direction.x) * 57.2957795f),
            1e-3f)
            << d;
    }
    EXPECT_LT(worstPoint, 1e-3f);
    EXPECT_LT(worstAngle, 1e-2f);
}

TEST(PathPoseTest, HeadingDegreesMatchesAtan2) {
    struct Case {
        PathPoint v;
        float degrees;
    };
    // The signs matter here: atan2 turns {-1, -0.0f} into -180, but the heading must be 180. The
    // zero vector has no direction and must give 0.
    const Case cases[] = {
        {{1, 0}, 0},
        {{0, 1}, 90},
        {{-1, 0}, 180},
        {{-1, -0.0f}, 180},
        {{0, -1}, -90},
        {{1, 1}, 45},
        {{-1, 1}, 135},
        {{-1, -1}, -135},
        {{1, -1}, -45},
        {{0.6f, 0.8f}, 53.1301024f},
        {{-0.8f, -0.6f}, -143.1301024f},
        {{-1, -1e-3f}, -179.9427042f},
        {{5, 0}, 0},
        {{0, 0}, 0},
    };
    // Plain EXPECT_NEAR, not AngleGap, so that -180 in place of 180 fails.
    for (const Case& c : cases)
        EXPECT_NEAR(HeadingDegrees(c.v), c.degrees, 1e-4f) << c.v.x << ", " << c.v.y;
    // Round the circle: never off atan2 by more than a few float steps of 180 degrees, and always
    // in (-180, 180].
    for (int i = 0; i < 3600; ++i) {
        // Tenths of a degree, shifted by 0.37 of a step to stay off the axes and diagonals; i = 0
        // gives 0.037 degrees.
        const double a = (i + 0.37) * 3.14159265358979 / 1800;
        const PathPoint v{static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
        const float h = HeadingDegrees(v);
        EXPECT_LT(AngleGap(h, static_cast<float>(std::atan2(v.y, v.x) * 180 / 3.14159265358979)),
                  5e-5f)
            << i;
        EXPECT_GT(h, -180.0f);
        EXPECT_LE(h, 180.0f);
    }
}

TEST(PathPoseTest, FollowsTheObjectChainWhenItMoves) {
    Engine engine;
    GameObject* layout = engine.scene().CreateObject("layout");
    GameObject* road = engine.scene().CreateObject("road", &layout->transform());
    auto* path = road->AddComponent<PathCreator>();
    path->SetPoints({{0, 0}, {4, 0}, {8, 2}, {10, 6}}, false);
    // Each call looks up poses and so leaves a world frame behind; the change that follows must
    // not be answered from that old frame.
    auto check = [&](const char* when) {
        for (float d : {0.0f, 3.0f, 7.5f}) {
            Vec3 p;
            float r;
            path->GetPoseAtDistance(d, p, r);
            Vec3 q = path->GetPointAtDistance(d);
            EXPECT_NEAR(p.x, q.x, 2e-3f) << when << " at " << d;
            EXPECT_NEAR(p.y, q.y, 2e-3f) << when << " at " << d;
            EXPECT_NEAR(p.z, q.z, 1e-5f) << when;
            EXPECT_LT(AngleGap(r, path->GetRotationAtDistance(d)), 1e-2f) << when << " at " << d;
        }
    };
    check("at the origin");
    layout->transform().localPosition = {5, -3, 2};
    check("parent moved");
    layout->transform().localRotation = 30;
    check("parent turned");
    layout->transform().localScale = {2, 2, 1};
    check("parent scaled");
    road->transform().localPosition = {1, 1, 0};
    road->transform().localRotation = -75;
    check("object moved and turned");
    // The check compares two lookups with each other, so it holds wherever this leaves the road in
    // the world.
    road->transform().SetParent(nullptr);
    check("reparented to the root");
}

TEST(PathPoseTest, ThePoseBeforeTheEndStopsAtTheLengthOfTheLayoutAsItStands) {
    Engine engine;
    GameObject* layout = engine.scene().CreateObject("layout");
    GameObject* road = engine.scene().CreateObject("road", &layout->transform());
    auto* path = road->AddComponent<PathCreator>();
    path->SetPoints({{0, 0}, {4, 0}, {8, 2}, {10, 6}}, false);
    for (float scale : {1.0f, 2.0f, 0.5f}) {
        // Changed after a lookup: the end must move with the layout's size.
        layout->transform().localScale = {scale, scale, 1};
        const float length = path->length();
        // x and y scale alike, so the world length is the path's own length times the scale.
        ASSERT_NEAR(length, path->path().length() * scale, 1e-4f);
        // nextafter gives the largest float below the length, the last distance that must still
        // yield a pose; the length itself must not.
        for (float d : {0.0f, length / 2, std::nextafter(length, 0.0f), length, length + 1}) {
            Vec3 p, q;
            float r = 0, s = 0;
            // Fresh cursors for each distance: neither call starts from a place the other one
            // found.
            PathCursor a, b;
            const bool before = path->GetPoseBeforeEnd(d, p, r, &a);
            EXPECT_EQ(before, d < length) << "scale " << scale << " at " << d;
            if (!before) continue;
            // Only distances below the length get here, so the Loop rule has nothing to wrap.
            path->GetPoseAtDistance(d, q, s, EndOfPathInstruction::Loop, &b);
            EXPECT_EQ(p, q) << "scale " << scale << " at " << d;
            EXPECT_EQ(r, s) << "scale " << scale << " at " << d;
        }
    }
}

}  // namespace
