// The one-lookup pose (point and heading in float) against the separate careful lookups, on
// bare paths and through the cached world frame of a path's object.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/loop/Engine.h"
#include "engine/paths/PathCreator.h"

namespace {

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
        for (int i = -3; i <= 43; ++i) {
            float d = path.length() * static_cast<float>(i) / 40;
            for (auto rule : {EndOfPathInstruction::Loop, EndOfPathInstruction::Stop}) {
                PathPose pose = path.GetPoseAtDistance(d, rule);
                PathPoint p = path.GetPointAtDistance(d, rule);
                EXPECT_NEAR(pose.point.x, p.x, 2e-3f) << c.name << " at " << d;
                EXPECT_NEAR(pose.point.y, p.y, 2e-3f) << c.name << " at " << d;
                EXPECT_LT(AngleGap(pose.rotation, path.GetRotationAtDistance(d, rule)), 1e-2f)
                    << c.name << " at " << d;
                EXPECT_GT(pose.rotation, -180.0f);
                EXPECT_LE(pose.rotation, 180.0f);
            }
        }
    }
}

TEST(PathPoseTest, FollowsTheObjectChainWhenItMoves) {
    Engine engine;
    GameObject* layout = engine.scene().CreateObject("layout");
    GameObject* road = engine.scene().CreateObject("road", &layout->transform());
    auto* path = road->AddComponent<PathCreator>();
    path->SetPoints({{0, 0}, {4, 0}, {8, 2}, {10, 6}}, false);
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
    road->transform().SetParent(nullptr);
    check("reparented to the root");
}

}  // namespace
