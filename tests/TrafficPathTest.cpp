// Path traffic: spawners create their cars 1.55 s apart; each car drives its spawner's chain at
// a constant 3.4 units a second, lap after lap.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "TestRun.h"
#include "engine/content/ContentDb.h"
#include "engine/loop/Engine.h"
#include "engine/paths/PathCreator.h"
#include "gameplay/HardObstacle.h"
#include "gameplay/HardObstacle2.h"
#include "gameplay/ObstacleMove.h"
#include "gameplay/_SpeedControllObstacle.h"

namespace {

// Builds small roads and spawners from JSON text and drives them with real engine frames,
// measuring when cars appear and where they go. Circle, Refs and Spawner write pieces of a
// template, Build joins them, adds the result to the content database and instantiates it, and
// Step or Frames moves time on. Cars then finds what the spawner has made. The names must agree
// across the pieces: a prefix C with four paths means objects C0 to C3. These car templates are
// loaded first, since the spawners refer to them by name.
constexpr const char* kCars = R"({"version":1,"templates":[
  {"name":"Red","components":[{"type":"ObstacleMove","spriteTransform":{"ref":"Body"}}],
   "children":[{"name":"Body","children":[{"name":"Car","tag":"Obstacle_AI",
     "components":[{"type":"BoxCollider2D","size":[1.2,0.6]}]}]}]},
  {"name":"Blue","components":[{"type":"ObstacleMove","spriteTransform":{"ref":"Body"}}],
   "children":[{"name":"Body","children":[{"name":"Car","tag":"Obstacle_AI",
     "components":[{"type":"BoxCollider2D","size":[1.2,0.6]}]}]}]},
  {"name":"Parked","components":[{"type":"ObstacleMove","spriteTransform":{"ref":"Body"},
     "isMoving":false}],"children":[{"name":"Body"}]}]})";

// A circle of radius 5 around (cx, cy) as four cubic Beziers, counter-clockwise from the east.
std::string Circle(const std::string& prefix, float cx, float cy) {
    // 0.5523 of the radius is the usual handle length for a quarter circle drawn as a cubic
    // Bezier. For r = 5 it is about 2.76, so around the origin the first path runs (5,0),
    // (5,2.76), (2.76,5), (0,5).
    const float r = 5, k = 0.5523f * r;
    float p[4][2] = {{cx + r, cy}, {cx, cy + r}, {cx - r, cy}, {cx, cy - r}};
    float t[4][2] = {{0, k}, {-k, 0}, {0, -k}, {k, 0}};
    std::string out;
    for (int i = 0; i < 4; ++i) {
        // The last path ends where the first begins, which closes the ring.
        int j = (i + 1) % 4;
        char buf[256];
        // The comma goes in front of every object but the first, so the list can be placed after
        // another child without a stray comma. The second handle is the next point minus its
        // tangent, so neighbouring paths meet in the same direction.
        std::snprintf(buf, sizeof buf,
                      R"(%s{"name":"%s%d","components":[{"type":"PathCreator","points":)"
                      R"([[%g,%g],[%g,%g],[%g,%g],[%g,%g]]}]})",
                      i ? "," : "", prefix.c_str(), i, p[i][0], p[i][1], p[i][0] + t[i][0],
                      p[i][1] + t[i][1], p[j][0] - t[j][0], p[j][1] - t[j][1], p[j][0], p[j][1]);
        out += buf;
    }
    return out;
}

// For C and 2 this gives [{"ref":"C0"},{"ref":"C1"}]; for 0 it gives an empty list, which the
// content error test relies on.
std::string Refs(const std::string& prefix, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += std::string(i ? "," : "") + R"({"ref":")" + prefix + std::to_string(i) + "\"}";
    return "[" + out + "]";
}

// A spawner component of the given type driving the chain `prefix`0.. .
std::string Spawner(const char* type, const std::string& prefix, int paths,
                    const char* cars = R"([{"template":"Red"}])", const char* spawn = "P") {
    // The cars argument is a complete JSON array, so a caller can pass several templates or none.
    return std::string(R"({"type":")") + type + R"(","listObstaclesAI":)" + cars +
           R"(,"spawnPoint":{"ref":")" + spawn + R"("},"pathCreatorObstacle":)" +
           Refs(prefix, paths) + "}";
}

class TrafficPath : public testing::Test {
  protected:
    TrafficPath() {
        db.AddFile("templates/cars.json", kCars);
        engine.SetContent(&db);
    }

    // One spawner object with the given components; its children are the spawn point P at
    // (5, 0) and `paths` (objects with a PathCreator).
    GameObject* Build(const std::string& components, const std::string& paths,
                      const char* extra = "") {
        // All units of a test share one database, so each needs a template name of its own: Ring0,
        // Ring1 and so on.
        std::string name = "Ring" + std::to_string(units_++);
        // The extra text lands between the name and the components, so it has to end with its own
        // comma.
        db.AddFile("templates/" + name + ".json",
                   R"({"version":1,"templates":[{"name":")" + name + R"(",)" + extra +
                       R"("components":[)" + components +
                       R"(],"children":[{"name":"P","position":[5,0]},)" + paths + "]}]}");
        return Instantiate(db.FindTemplate(name), {0, 0, 0});
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60);
    }
    // Runs one physics step (frames without one are run through).
    void Step() {
        // A frame lasts 1/60 s and a physics step 0.02 s, so some frames have no step and none
        // needs two. Stopping at each step lets the tests compare positions exactly one step
        // apart.
        do engine.Frame(1.0 / 60);
        while (engine.fixedStepsThisFrame() == 0);
    }
    // The spawn point and the paths are children of the spawner too; having an ObstacleMove is
    // what tells the cars apart.
    static std::vector<ObstacleMove*> Cars(GameObject* spawner) {
        std::vector<ObstacleMove*> out;
        for (Transform* c : spawner->transform().children())
            if (auto* m = c->gameObject()->GetComponent<ObstacleMove>()) out.push_back(m);
        return out;
    }

    TestRun run;
    Engine& engine = run.engine();
    ContentDb db;
    int units_ = 0;
};

TEST_F(TrafficPath, SpawnersMakeTheirCarsEvery155SecondsAndThenStop) {
    struct Case {
        const char* type;
        int cars;
    };
    for (Case c : {Case{"HardObstacle", 3}, Case{"HardObstacle2", 5}}) {
        SCOPED_TRACE(c.type);
        GameObject* ring = Build(Spawner(c.type, "C", 4), Circle("C", 0, 0));
        std::vector<double> made;
        double t0 = -1;
        size_t seen = 0;
        // Twelve seconds is well past the fifth car at 6.20 s, so a spawner that failed to stop
        // would show up as extra cars.
        for (int f = 0; f < 60 * 12; ++f) {
            Frames(1);
            size_t now = Cars(ring).size();
            // The first car is seen only after its frame has run, so the clock starts one frame
            // earlier. That is why each car is allowed up to 1/60 s beyond its due time: the third
            // is due at 3.10 s.
            if (t0 < 0 && now > 0)
                t0 = Time::timeAsDouble() - 1.0 / 60;  // the first comes at Start
            for (; seen < now; ++seen) made.push_back(Time::timeAsDouble() - t0);
        }
        // Fatal on purpose, because the loop below indexes by car number.
        ASSERT_EQ(made.size(), static_cast<size_t>(c.cars));
        for (int k = 0; k < c.cars; ++k) {
            // Created in the first frame at or after k x 1.55 s.
            EXPECT_GE(made[static_cast<size_t>(k)], k * 1.55 - 1e-6) << "car " << k;
            EXPECT_LT(made[static_cast<size_t>(k)], k * 1.55 + 1.0 / 60 + 1e-6) << "car " << k;
        }
        // All of them under way: "3 by 3.10 s", "5 by 6.20 s".
        EXPECT_NEAR(made.back(), (c.cars - 1) * 1.55, 1.0 / 60 + 1e-6);
        for (ObstacleMove* m : Cars(ring)) EXPECT_EQ(m->targetSpeed, 3.4f);
        ::Destroy(ring);
        // Lets the destroy take effect before the next ring is built.
        Frames(1);
    }
}

TEST_F(TrafficPath, ACarIsMadeAtTheSpawnPointWithNoRotationAsAChildOfItsSpawner) {
    // The spawner is moved and turned by 40 degrees so that mistakes show: a car placed by local
    // coordinates would miss P, and one that inherited its parent's rotation would not stand at 0.
    GameObject* ring =
        Build(Spawner("HardObstacle", "C", 4, R"([{"template":"Red"},{"template":"Blue"}])"),
              Circle("C", 0, 0), R"("position":[2,3],"rotation":40,)");
    auto* spawner = ring->GetComponent<HardObstacle>();
    Vec3 at = ring->transform().Find("P")->position();
    std::set<std::string> kinds;
    // Calls the spawner directly, so its timing plays no part, and often enough for both templates
    // to turn up.
    for (int i = 0; i < 40; ++i) {
        spawner->InitObstacleMove();
        GameObject* car = spawner->cloneObstacle.get();
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(car->transform().parent(), &ring->transform());
        EXPECT_NEAR(car->transform().position().x, at.x, 1e-4);
        EXPECT_NEAR(car->transform().position().y, at.y, 1e-4);
        EXPECT_NEAR(car->transform().rotation(), 0, 1e-4);
        // The shared instance follows the newest car, so after each call it must be the one just
        // made.
        EXPECT_EQ(ObstacleMove::instance.get(), car->GetComponent<ObstacleMove>());
        kinds.insert(car->name);
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"Red", "Blue"}));
}

// One straight path: the car goes 3.4 x 0.02 a step, and each time it reaches the end it starts
// again at distance 0, dropping the overshoot.
TEST_F(TrafficPath, ASinglePathIsDrivenAgainAndAgainFromDistanceZero) {
    GameObject* line = Build(Spawner("HardObstacle", "L", 1),
                             R"({"name":"L0","components":[{"type":"PathCreator",
                                 "points":[[0,0],[3,0],[7,0],[10,0]]}]})");
    Step();
    ObstacleMove* car = Cars(line).front();
    const float perStep = 3.4f * 0.02f;
    std::vector<int> restarts;
    float lastX = car->transform().position().x;
    for (int s = 1; s <= 600; ++s) {
        Step();
        float x = car->transform().position().x;
        EXPECT_EQ(car->iPath, 0);
        // On a straight road along x, a smaller x can only mean that the car has started again.
        if (x < lastX) {
            EXPECT_EQ(car->distance, 0.0f);
            EXPECT_NEAR(x, 0, 1e-4);
            restarts.push_back(s);
        } else {
            EXPECT_NEAR(x - lastX, perStep, 1e-3) << "step " << s;
        }
        EXPECT_NEAR(car->transform().position().y, 0, 1e-4);
        lastX = x;
    }
    // 10 units at 0.068 a step: 148 steps a lap, every lap.
    ASSERT_GE(restarts.size(), 3u);
    // 147 steps reach 9.996 and the 148th would reach 10.064, past the end, so it puts the car at
    // 0 and the 0.064 is lost. Gaps between restarts are compared because the first lap also
    // depends on when counting began.
    for (size_t i = 1; i < restarts.size(); ++i) EXPECT_EQ(restarts[i] - restarts[i - 1], 148);
}

// On a four-path circle the car passes 0, 1, 2, 3, 0, ... at a constant speed, its picture
// turned along the road.
TEST_F(TrafficPath, ACarGoesRoundItsChainLapAfterLapAtConstantSpeed) {
    GameObject* ring = Build(Spawner("HardObstacle", "C", 4), Circle("C", 0, 0));
    Step();
    ObstacleMove* car = Cars(ring).front();
    GameObject* body = car->spriteTransform.get();
    ASSERT_NE(body, nullptr);
    std::vector<int> order;
    Vec3 last = car->transform().position();
    for (int s = 0; s < 3 * 50 * 10; ++s) {  // 30 s: more than three laps of 31.4
        Step();
        // Records a path only when it changes, so order lists the paths in the sequence they were
        // entered.
        if (order.empty() || order.back() != car->iPath) order.push_back(car->iPath);
        Vec3 p = car->transform().position();
        float moved = std::hypot(p.x - last.x, p.y - last.y);
        // A chord of the circle (or a little less where a path's overshoot is dropped).
        EXPECT_LE(moved, 0.068f + 1e-3f) << "step " << s;
        // The car must move in every step, including those in which it changes path.
        EXPECT_GT(moved, 0.0f);
        EXPECT_NEAR(std::hypot(p.x, p.y), 5, 0.01f);
        // Counter-clockwise: the road heads 90 degrees ahead of the car's angle on the circle.
        float heading = std::atan2(p.y, p.x) * 57.29578f + 90;
        // Folds the difference into -180 to 180 degrees, so a picture at 359 and a road at 1
        // differ by 2 and not by 358.
        float diff = std::remainder(body->transform().rotation() - heading, 360.0f);
        EXPECT_NEAR(diff, 0, 0.5f);
        last = p;
    }
    // Three laps of four paths and the entry into a fourth lap make 13. At 3.4 units a second, 30
    // s cover 102 units, a little over three laps.
    ASSERT_GE(order.size(), 13u);
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], static_cast<int>(i % 4));
}

// The cars of a HardObstacle2 drive its own chain, even with a HardObstacle and another chain
// on the same object.
TEST_F(TrafficPath, EachCarDrivesTheChainOfTheSpawnerThatMadeIt) {
    // The rings have radius 5 and centres 30 apart, so they never touch and a car's distance from
    // each centre shows whose chain it drives.
    GameObject* both =
        Build(Spawner("HardObstacle", "A", 4) + "," + Spawner("HardObstacle2", "B", 4),
              Circle("A", 0, 0) + "," + Circle("B", 30, 0));
    // Eight seconds is enough for all five cars of the slower spawner, the last of which comes at
    // 6.20 s.
    Frames(60 * 8);
    int onA = 0, onB = 0;
    for (ObstacleMove* m : Cars(both)) {
        Vec3 p = m->transform().position();
        if (std::abs(std::hypot(p.x, p.y) - 5) < 0.01f) ++onA;
        if (std::abs(std::hypot(p.x - 30, p.y) - 5) < 0.01f) ++onB;
    }
    EXPECT_EQ(onA, 3);
    EXPECT_EQ(onB, 5);
}

// A car stands still while isMoving is false, or once its ObstacleMove is disabled (a crash).
TEST_F(TrafficPath, ACarStandsWhenNotMovingOrDisabled) {
    struct Case {
        const char* car;
        bool disable;
    };
    for (Case c : {Case{"Parked", false}, Case{"Red", true}}) {
        SCOPED_TRACE(c.car);
        std::string cars = std::string(R"([{"template":")") + c.car + "\"}]";
        GameObject* ring = Build(Spawner("HardObstacle", "C", 4, cars.c_str()), Circle("C", 0, 0));
        // Half a second, so only the first car exists. Red has already been moving when it is
        // disabled, while Parked has not moved at all.
        Frames(30);
        ObstacleMove* car = Cars(ring).front();
        if (c.disable) car->SetEnabled(false);
        Vec3 p = car->transform().position();
        float d = car->distance;
        Frames(120);
        // Exact equality, since a standing car must not creep by even a rounding error.
        EXPECT_EQ(car->transform().position(), p);
        EXPECT_EQ(car->distance, d);
        ::Destroy(ring);
        Frames(1);
    }
}

TEST_F(TrafficPath, PathSpawnersThatCouldNotDriveAreContentErrors) {
    struct Case {
        const char* what;
        std::string components;
        const char* message;
    };
    // Each row breaks one requirement and names a fragment of the message expected for it. In the
    // last row a child called P does exist, but without the spawnPoint reference it does not
    // count.
    const Case cases[] = {
        {"no templates", Spawner("HardObstacle", "C", 4, "[]"), "at least one car template"},
        {"a car without ObstacleMove",
         Spawner("HardObstacle2", "C", 4, R"([{"template":"Plain"}])"), "ObstacleMove"},
        {"no paths", Spawner("HardObstacle", "C", 0), "at least one path"},
        {"no spawn point",
         R"({"type":"HardObstacle","listObstaclesAI":[{"template":"Red"}],
             "pathCreatorObstacle":[{"ref":"C0"}]})",
         "spawn point"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new database for each case, so that the error reported can only come from that case's
        // template.
        ContentDb bad;
        bad.AddFile("templates/cars.json", kCars);
        bad.AddFile("templates/plain.json",
                    R"({"version":1,"templates":[{"name":"Plain","children":[{"name":"Body"}]}]})");
        bad.AddFile("levels/bad.json", R"({"version":1,"templates":[{"name":"Bad","components":[)" +
                                           c.components + R"(],"children":[{"name":"P"},)" +
                                           Circle("C", 0, 0) + "]}]}");
        try {
            bad.Validate();
            // Reached only if Validate did not throw. An exception of another type is not caught
            // here and fails the test by itself.
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(SpeedControllObstacle, FloatFollowMovesTowardsTheTargetWithoutPassingIt) {
    struct Case {
        float target, current, speed, expected;
    };
    // One call moves the value by at most speed and stops at the target: 3.3 + 0.28 would be 3.58,
    // so it becomes 3.4, and 0.8 - 0.28 would be 0.52, so it becomes 0.7. A value already at the
    // target stays.
    const Case cases[] = {
        {3.4f, 0, 0.28f, 0.28f},   {3.4f, 3.3f, 0.28f, 3.4f}, {0.7f, 3.4f, 0.28f, 3.12f},
        {0.7f, 0.8f, 0.28f, 0.7f}, {2, 2, 0.28f, 2},
    };
    for (const Case& c : cases) {
        float v = c.current;
        _SpeedControllObstacle::FloatFollow(c.target, v, c.speed);
        EXPECT_FLOAT_EQ(v, c.expected) << c.current << " -> " << c.target;
    }
}

}  // namespace
