// Where the route meets the traffic lanes, as the autopilot works it out once a level: which
// stretch of a lane touches (with room to spare) or comes near the player's car standing at each
// route sample, on a straight route crossed by a stream and a diagonal path.
#include "bot/CrossingMap.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/loop/Engine.h"
#include "engine/paths/PathCreator.h"

namespace {

constexpr float kMargin = 0.25f, kNear = 1.0f;
const CrossingMap::Shape kCar{{0.6f, 0.28f}, {0, 0}};

class CrossingMapTest : public testing::Test {
  protected:
    void SetUp() override {
        GameObject* layout = engine.scene().CreateObject("layout");
        route.push_back(Path(layout, {{0, 0}, {15, 0}, {25, 0}, {40, 0}}));
        diagonal.push_back(Path(layout, {{25, -5}, {28, -2}, {32, 2}, {35, 5}}));
        map.Reset(route, {{0, 0}, {0.6f, 0.3f}, 0}, kMargin, kNear);
        // Cars glide up across the route at x = 20: the route is 10 of the 15 units along.
        stream = map.AddGlideLane({20, -10}, {20, 5}, 90);
        streamCar = map.ShapeOf(stream, kCar);
        ring = map.AddChainLane(diagonal);
        ringCar = map.ShapeOf(ring, kCar);
    }
    PathCreator* Path(GameObject* parent, std::vector<Vec2> points) {
        GameObject* o = engine.scene().CreateObject("path", &parent->transform());
        auto* p = o->AddComponent<PathCreator>();
        p->SetPoints(std::move(points), false);
        return p;
    }
    // The stretches of a lane at the route sample nearest to distance s.
    std::vector<CrossingMap::Stretch> At(float s, int lane) const {
        std::vector<CrossingMap::Stretch> out;
        for (const auto& st : map.At(map.SampleAt(0, s)))
            if (st.lane == lane) out.push_back(st);
        return out;
    }
    static bool Touches(const CrossingMap::Stretch& st) { return st.touch0 <= st.touch1; }

    Engine engine;
    std::vector<Ref<PathCreator>> route, diagonal;
    CrossingMap map;
    int stream = 0, streamCar = 0, ring = 0, ringCar = 0;
};

// Across the stream's lane: the player's car reaches 0.3 up and down, the car 0.6 along its way
// and 0.28 across, with 0.25 of room around the car.
TEST_F(CrossingMapTest, AStreamTouchesWhereItsCarWouldOverlapTheCar) {
    auto here = At(20, stream);
    ASSERT_EQ(here.size(), 1u);
    ASSERT_TRUE(Touches(here[0]));
    // The car's centre within 0.3 + 0.6 + 0.25 of the route, of 15 units of glide.
    const float reach = (0.3f + 0.6f + 0.25f) / 15, middle = 10.0f / 15;
    EXPECT_NEAR(here[0].touch0, middle - reach, 0.015f);
    EXPECT_NEAR(here[0].touch1, middle + reach, 0.015f);
    // Near: within 1.0 of the player's box, without the room.
    EXPECT_NEAR(here[0].near0, middle - (0.3f + 0.6f + kNear) / 15, 0.015f);
    EXPECT_LT(here[0].near0, here[0].touch0);
}

TEST_F(CrossingMapTest, BesideTheStreamOnlyNearThenNothing) {
    struct Case {
        float s;
        bool touch, near;
    } cases[] = {
        {20.0f + 1.0f, true, true},    // 0.6 + 0.28 + 0.25 reach across: still touching
        {20.0f + 1.5f, false, true},   // 0.62 apart: near, not touching
        {20.0f + 2.2f, false, false},  // 1.32 apart: neither
        {20.0f - 1.5f, false, true},
        {5.0f, false, false},
    };
    for (const Case& c : cases) {
        auto here = At(c.s, stream);
        EXPECT_EQ(!here.empty(), c.near) << "at " << c.s;
        bool touch = false;
        for (const auto& st : here) touch = touch || Touches(st);
        EXPECT_EQ(touch, c.touch) << "at " << c.s;
    }
}

// The diagonal path crosses the route at (30, 0), 7.07 along it; its car faces along it.
TEST_F(CrossingMapTest, APathCarTouchesAroundWhereItsPathCrossesTheRoute) {
    auto here = At(30, ring);
    ASSERT_EQ(here.size(), 1u);
    ASSERT_TRUE(Touches(here[0]));
    EXPECT_LT(here[0].touch0, 7.07f);
    EXPECT_GT(here[0].touch1, 7.07f);
    EXPECT_LT(here[0].touch1 - here[0].touch0, 4.0f);
    EXPECT_TRUE(At(20, ring).empty());
    EXPECT_NEAR(map.ChainDistance(ring, 0, 7.07f), 7.07f, 1e-4f);
}

TEST_F(CrossingMapTest, ALaneIsWithinAWindowOfSamplesThatHoldsOneOfItsStretches) {
    const int at20 = map.SampleAt(0, 20), at30 = map.SampleAt(0, 30);
    EXPECT_TRUE(map.LaneWithin(stream, at20 - 5, 10));
    EXPECT_FALSE(map.LaneWithin(stream, at30 - 20, 40));
    EXPECT_TRUE(map.LaneWithin(ring, at30 - 20, 40));
    // A window past the route's end goes round to its start.
    const int near0 = map.AddGlideLane({1, -10}, {1, 5}, 90);
    map.ShapeOf(near0, kCar);
    EXPECT_TRUE(map.LaneWithin(near0, map.samples() - 5, 30));
    EXPECT_FALSE(map.LaneWithin(near0, map.samples() - 40, 30));
}

// A bus on the same lane is a shape of its own, with a longer stretch; a second car of the
// first shape finds the stretches it already has.
TEST_F(CrossingMapTest, EachShapeOfCarHasItsOwnStretches) {
    EXPECT_EQ(map.ShapeOf(stream, kCar), streamCar);
    const int bus = map.ShapeOf(stream, {{1.24f, 0.36f}, {0, 0}});
    EXPECT_NE(bus, streamCar);
    float car = 0, busLength = 0;
    for (const auto& st : At(20, stream))
        (st.shape == bus ? busLength : car) = st.touch1 - st.touch0;
    EXPECT_NEAR(busLength - car, 2 * (1.24f - 0.6f) / 15, 0.015f);
}

}  // namespace

// The look ahead steps over the route up to the next sample where a car can touch the car: near
// ones (a car only passing close by) do not count, and past the last it goes round to the first.
TEST_F(CrossingMapTest, TheNextSampleACarCanTouchIsFoundGoingRound) {
    int first = -1, last = -1;
    for (int i = 0; i < map.samples(); ++i)
        for (const auto& st : map.At(i))
            if (Touches(st)) last = i, first = first < 0 ? i : first;
    ASSERT_GE(first, 0);
    EXPECT_EQ(map.NextBusy(0), first);
    EXPECT_EQ(map.NextBusy(first), first);
    EXPECT_EQ(map.NextBusy(last + 1), first + map.samples());
    // Just beside the stream only near stretches: they are stepped over.
    const int beside = map.SampleAt(0, 20) + 15;
    ASSERT_FALSE(map.At(beside).empty());
    EXPECT_GT(map.NextBusy(beside), beside);
    // Where a sample's stretch starts, on the path that holds it.
    EXPECT_NEAR(map.SampleStart(map.SampleAt(0, 20), 0), 20 - CrossingMap::kSpacing / 2, 1e-3f);
}
