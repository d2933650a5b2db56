// The shipped level layouts as the game loads them: each level's trips fit its progress bar and
// come in driving order before the finish, the stations stand on the road, horns warn of the
// traffic, no building or tree stands on a road or a traffic lane (nor a stream's cover on the
// route), and no stream's end trigger
// lies on another stream's lane (it would catch that stream's cars).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "TestRun.h"
#include "engine/content/ContentDb.h"
#include "engine/loop/Engine.h"
#include "engine/paths/PathCreator.h"
#include "engine/physics/Collider2D.h"
#include "gameplay/HardObstacle.h"
#include "gameplay/HardObstacle2.h"
#include "gameplay/Level.h"
#include "gameplay/LevelController.h"
#include "gameplay/ProgressBar.h"
#include "gameplay/SpawningPoint.h"
#include "gameplay/SpawningPoint2.h"
#include "gameplay/Station.h"
#include "gameplay/Station2.h"

namespace {

// Where a point lies relative to the route, as RouteLine::Nearest reports it. The tests sort by
// distance and use off to decide whether something stands on the road.
struct Spot {
    float distance;  // along the route from its start
    float off;       // from the route's centre line
};

// Measured in the x-y plane; z is left out, so depth does not make two spots look further apart.
float Dist(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The route as points every 0.05 units, with their distances along it.
struct RouteLine {
    std::vector<Vec3> points;
    std::vector<float> along;

    // Joins the level's paths in list order into one line. base holds the summed lengths of the
    // paths already walked, so distances keep growing from path to path: after a first path 10
    // long, the point 2 units into the second is stored at 12.
    explicit RouteLine(const Level& level) {
        float base = 0;
        for (const auto& ref : level.pathCreator) {
            const PathCreator& p = *ref;
            for (float d = 0; d < p.length(); d += 0.05f) {
                points.push_back(p.GetPointAtDistance(d, EndOfPathInstruction::Stop));
                along.push_back(base + d);
            }
            base += p.length();
        }
    }
    // Scans every sample. The strict comparison keeps the earliest of equally near samples, so
    // where the route passes the same place twice the first pass wins. A point exactly on the road
    // between two samples reads at most about 0.025 off, well inside the 0.2 the tests allow. With
    // no samples, off stays at 1e9 and those checks fail.
    Spot Nearest(Vec3 q) const {
        Spot best{0, 1e9f};
        for (size_t i = 0; i < points.size(); ++i)
            if (float d = Dist(points[i], q); d < best.off) best = {along[i], d};
        return best;
    }
};

// A trigger's centre in the world.
Vec3 TriggerAt(GameObject* o) {
    // The box's offset is local to its object, so it goes through the transform and follows the
    // object's rotation and scale. An object without a box counts as standing at its own origin.
    auto* box = o->GetComponent<BoxCollider2D>();
    Vec2 off = box ? box->offset : Vec2{};
    return o->transform().TransformPoint({off.x, off.y, 0});
}

// Lists o itself and then its whole subtree, parents before children, with no test of whether an
// object is active.
void Collect(GameObject* o, std::vector<GameObject*>& out) {
    out.push_back(o);
    for (Transform* t : o->transform().children()) Collect(t->gameObject(), out);
}

// Starts at 0 and keeps only whole steps, so the end of the path is missed when the step does not
// divide its length: 1.1 units at 0.25 give 0, 0.25, 0.5, 0.75 and 1.
std::vector<Vec3> Sample(const PathCreator& p, float step) {
    std::vector<Vec3> out;
    for (float d = 0; d <= p.length(); d += step)
        out.push_back(p.GetPointAtDistance(d, EndOfPathInstruction::Stop));
    return out;
}

// The parameter is a level number. Each test gets its own engine and a fresh copy of that level
// placed at the origin, so positions read in a test are the layout's own.
class LevelLayout : public testing::TestWithParam<int> {
  protected:
    QuietLog quiet_;
    void SetUp() override {
        // The content has to be loaded before the template lookup below. A failed ASSERT here ends
        // SetUp, and gtest then skips the test body, so the tests can use root and level without
        // checking them.
        db.Load(FARELANE_SOURCE_CONTENT);
        engine.SetContent(&db);
        char name[16];
        // Two digits with a leading zero: level 7 looks up "Level07", level 50 "Level50".
        std::snprintf(name, sizeof name, "Level%02d", GetParam());
        const UnitDef* unit = db.FindTemplate(name);
        ASSERT_NE(unit, nullptr) << name;
        root = engine.Instantiate(unit, {0, 0, 0});
        level = root->GetComponent<Level>();
        ASSERT_NE(level, nullptr);
        // Taken once, after the level is built; objects instantiated later, such as the bar in
        // Segments, are not in this list.
        Collect(root, all);
    }
    std::vector<GameObject*> Tagged(const std::string& tag) const {
        std::vector<GameObject*> out;
        for (GameObject* o : all)
            if (o->tag == tag) out.push_back(o);
        return out;
    }
    // Builds the progress bar this level would use and counts its list entries. The bar is created
    // apart from root, so searches below root do not meet it.
    int Segments() {
        int index = LevelController::ProgressBarIndex(GetParam());
        GameObject* bar =
            engine.Instantiate(db.FindTemplate("ProgressBar" + std::to_string(index)), {0, 0, 0});
        return static_cast<int>(bar->GetComponent<ProgressBar>()->listProgress.size());
    }
    // Every lane traffic drives: the path loops' chains and the streams' glides.
    std::vector<std::vector<Vec3>> Lanes() const {
        // One entry per obstacle or stream. NoBuildingOrTreeOnARoadOrALane adds the player's route
        // to these and treats them all alike.
        std::vector<std::vector<Vec3>> lanes;
        std::vector<HardObstacle*> loops3;
        std::vector<HardObstacle2*> loops5;
        root->GetComponentsInChildren(loops3);
        root->GetComponentsInChildren(loops5);
        // Puts all paths of one obstacle into a single lane, in list order.
        auto chain = [&](const std::vector<Ref<PathCreator>>& paths) {
            std::vector<Vec3> lane;
            for (const auto& p : paths)
                for (Vec3 q : Sample(*p, 0.25f)) lane.push_back(q);
            lanes.push_back(lane);
        };
        for (auto* h : loops3) chain(h->pathCreatorObstacle);
        for (auto* h : loops5) chain(h->pathCreatorObstacle);
        for (auto [from, to] : Streams()) {
            std::vector<Vec3> lane;
            // The points are a hundredth of the stream's length apart, so a stream 40 units long
            // is sampled every 0.4. Adding up 0.01f is inexact, so the last point may fall just
            // short of the end.
            for (float f = 0; f <= 1; f += 0.01f)
                lane.push_back({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f, 0});
            lanes.push_back(lane);
        }
        return lanes;
    }
    // (spawn point, end trigger) of every stream.
    std::vector<std::pair<Vec3, Vec3>> Streams() const {
        // Car streams come first, then trains. The stream numbers in
        // NoStreamEndsOnAnotherStreamsLane's messages are indices into this list.
        std::vector<std::pair<Vec3, Vec3>> out;
        std::vector<SpawningPoint*> cars;
        std::vector<SpawningPoint2*> trains;
        root->GetComponentsInChildren(cars);
        root->GetComponentsInChildren(trains);
        for (auto* s : cars)
            out.push_back({s->spawnPoint->transform().position(), s->transform().position()});
        for (auto* s : trains)
            out.push_back({s->spawnPoint->transform().position(), s->transform().position()});
        return out;
    }

    Engine engine;
    ContentDb db;
    GameObject* root = nullptr;
    Level* level = nullptr;
    std::vector<GameObject*> all;
};

TEST_P(LevelLayout, TripsFitTheProgressBarAndComeInDrivingOrderBeforeTheFinish) {
    RouteLine route(*level);
    std::vector<Station*> pickups;
    std::vector<Station2*> dropoffs;
    root->GetComponentsInChildren(pickups);
    root->GetComponentsInChildren(dropoffs);
    // Equal counts are needed for the strict alternation checked below; the count must also match
    // the segments of the bar.
    ASSERT_EQ(pickups.size(), dropoffs.size());
    EXPECT_EQ(static_cast<int>(pickups.size()), Segments());

    // Pickup, drop-off, pickup, ...: each trip's stations in turn along the route.
    struct Stop {
        float at;
        bool pickup;
        std::string name;
    };
    std::vector<Stop> stops;
    for (auto* s : pickups) {
        Spot spot = route.Nearest(TriggerAt(s->gameObject()));
        EXPECT_LT(spot.off, 0.2f) << s->gameObject()->name << " stops the car on the road";
        stops.push_back({spot.distance, true, s->gameObject()->name});
    }
    // Becomes true when at least one drop-off carries the tag; the others need not.
    bool calls = false;
    for (auto* s : dropoffs) {
        Spot spot = route.Nearest(TriggerAt(s->gameObject()));
        EXPECT_LT(spot.off, 0.2f) << s->gameObject()->name << " stops the car on the road";
        stops.push_back({spot.distance, false, s->gameObject()->name});
        calls = calls || s->gameObject()->tag == "Destination_Point";
    }
    EXPECT_TRUE(calls) << "a drop-off where the next customer calls";
    // The stations were gathered by kind, not by place, so they are sorted by route distance
    // before their order is judged.
    std::sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) { return a.at < b.at; });
    // Even places must be pickups and odd ones drop-offs: two trips read pickup 0, drop-off 1,
    // pickup 2, drop-off 3. Two pickups in a row fail at the second one.
    for (size_t i = 0; i < stops.size(); ++i)
        EXPECT_EQ(stops[i].pickup, i % 2 == 0) << stops[i].name << " at " << stops[i].at;

    auto starts = Tagged("Start_Point");
    auto finishes = Tagged("Finish_Point");
    ASSERT_EQ(starts.size(), 1u);
    ASSERT_EQ(finishes.size(), 1u);
    Spot start = route.Nearest(TriggerAt(starts[0]));
    Spot finish = route.Nearest(TriggerAt(finishes[0]));
    // front() and back() below are undefined on an empty vector, so a level without stations has
    // to stop here.
    ASSERT_FALSE(stops.empty());
    EXPECT_LT(start.distance, stops.front().at);
    // The finish must lie more than one unit of road past the last drop-off, not merely after it.
    EXPECT_GT(finish.distance, stops.back().at + 1) << "the last drop-off comes before the finish";
}

TEST_P(LevelLayout, HornsOnTheRoadAndATrainHornWhereATrainRuns) {
    RouteLine route(*level);
    auto cars = Tagged("Car_Horn");
    auto trains = Tagged("Train_Horn");
    EXPECT_FALSE(cars.empty() && trains.empty());
    for (auto* h : cars) EXPECT_LT(route.Nearest(TriggerAt(h)).off, 0.2f) << h->name;
    for (auto* h : trains) EXPECT_LT(route.Nearest(TriggerAt(h)).off, 0.2f) << h->name;
    std::vector<SpawningPoint2*> railways;
    root->GetComponentsInChildren(railways);
    // Holds when both lists are empty or both are not: a train horn without a railway fails just
    // as a railway without a horn does. The numbers of each are not compared.
    EXPECT_EQ(railways.empty(), trains.empty());
}

TEST_P(LevelLayout, NoBuildingOrTreeOnARoadOrALane) {
    std::vector<std::vector<Vec3>> lanes = Lanes();
    std::vector<Vec3> route;
    for (const auto& p : level->pathCreator)
        for (Vec3 q : Sample(*p, 0.25f)) route.push_back(q);
    // The player's own route is checked as one more lane.
    lanes.push_back(route);
    int checked = 0;
    for (GameObject* o : all) {
        // rfind with position 0 can match only at the start, so this is a prefix test: "Building3"
        // counts, "OldBuilding" does not.
        bool building = o->name.rfind("Building", 0) == 0;
        bool tree = o->name.rfind("Tree", 0) == 0;
        if (!building && !tree) continue;
        ++checked;
        // An unturned square picture, and a lane as wide as a road (0.75 either side of its
        // centre line, with the kerb).
        float half = building ? 1.5f : 0.65f;
        Vec3 c = o->transform().position();
        for (const auto& lane : lanes)
            for (Vec3 q : lane)
                ASSERT_GE(std::hypot(std::max(std::abs(q.x - c.x) - half, 0.0f),
                                     std::max(std::abs(q.y - c.y) - half, 0.0f)),
                          0.8f)
                    << o->name << " at (" << c.x << ", " << c.y << ") over (" << q.x << ", " << q.y
                    << ")";
    }
    // If the name prefixes stopped matching, the loop above would check nothing and still pass;
    // this makes that fail.
    EXPECT_GT(checked, 10);

    // Where a stream's cars appear and where they are caught lies open, on a street that runs
    // on: no building or tree stands over either end.
    for (auto [from, to] : Streams())
        for (GameObject* o : all) {
            bool building = o->name.rfind("Building", 0) == 0;
            if (!building && o->name.rfind("Tree", 0) != 0) continue;
            Vec3 c = o->transform().position();
            // Measured from centre to centre, unlike the edge distance above, so the limits
            // include the picture's own half width: 2.5 leaves a unit beside a building's flat
            // side.
            for (Vec3 end : {from, to})
                ASSERT_GE(Dist(end, c), building ? 2.5f : 1.5f)
                    << o->name << " over a stream's end at (" << end.x << ", " << end.y << ")";
        }
}

TEST_P(LevelLayout, NoStreamEndsOnAnotherStreamsLane) {
    auto streams = Streams();
    // Runs over ordered pairs, so each two streams are tested both ways: the end of a against the
    // lane of b, and later the reverse. A stream's own lane does lead to its own end, hence the
    // skip.
    for (size_t a = 0; a < streams.size(); ++a)
        for (size_t b = 0; b < streams.size(); ++b) {
            if (a == b) continue;
            auto [from, to] = streams[b];
            Vec3 end = streams[a].second;
            for (float f = 0; f <= 1; f += 0.01f) {
                Vec3 q{from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f, 0};
                ASSERT_GT(Dist(q, end), 2.5f) << "stream " << b << " runs through the end of " << a;
            }
        }
}

// Range leaves out its upper bound, so this runs levels 1 to 50.
INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelLayout, testing::Range(1, 51));

}  // namespace
