// Stream traffic: a spawner glides one car at a time to its own end trigger, which catches it
// and sends the next.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "TestRun.h"
#include "engine/content/ContentDb.h"
#include "engine/core/Random.h"
#include "engine/loop/Engine.h"
#include "engine/physics/Collider2D.h"
#include "gameplay/EndPoint.h"
#include "gameplay/EndPoint2.h"
#include "gameplay/SpawningPoint.h"
#include "gameplay/SpawningPoint2.h"

namespace {

// Three cars for the random stream, a train with its "Car_Destroy" nose for the slow one.
constexpr const char* kCars = R"({"version":1,"templates":[
  {"name":"CarA","tag":"Obstacle","components":[{"type":"BoxCollider2D","size":[1.2,0.6]}]},
  {"name":"CarB","tag":"Obstacle","components":[{"type":"BoxCollider2D","size":[1.2,0.6]}]},
  {"name":"CarC","tag":"Obstacle","components":[{"type":"BoxCollider2D","size":[1.2,0.6]}]},
  {"name":"Ghost","tag":"Obstacle_Inv","components":[{"type":"BoxCollider2D","size":[1.2,0.6]}]},
  {"name":"TrainT","tag":"Obstacle","components":[{"type":"BoxCollider2D","size":[4,0.6]}],
   "children":[{"name":"Nose","tag":"Car_Destroy","position":[1.8,0],
                "components":[{"type":"BoxCollider2D","size":[0.3,0.5]}]}]}]})";

// A stream spawner at `at` whose spawn point lies `back` units behind it along `rotation`.
std::string Spawner(const std::string& name, bool slow, const std::string& cars, const char* at,
                    float rotation, float back, const char* triggerOffset = "[0,0]") {
    std::string id = name + "Spawn";
    return R"({"name":")" + name + R"(","position":)" + at + R"(,"rotation":)" +
           std::to_string(rotation) + R"(,"components":[{"type":")" +
           (slow ? "SpawningPoint2" : "SpawningPoint") + R"(","listObstacles":)" + cars +
           R"(,"spawnPoint":{"ref":")" + id + R"("}},{"type":")" +
           (slow ? "EndPoint2" : "EndPoint") +
           R"("},{"type":"BoxCollider2D","isTrigger":true,"size":[1.5,1.5],"offset":)" +
           triggerOffset + R"(}],"children":[{"name":")" + id + R"(","position":[)" +
           std::to_string(-back) + R"(,0]}]})";
}

class TrafficStream : public testing::Test {
  protected:
    TrafficStream() {
        db.AddFile("templates/cars.json", kCars);
        engine.SetContent(&db);
    }

    // Builds a unit of the given spawners and returns its root.
    GameObject* Build(const std::vector<std::string>& spawners) {
        std::string kids;
        for (const auto& s : spawners) kids += (kids.empty() ? "" : ",") + s;
        std::string name = "Streams" + std::to_string(units_++);
        db.AddFile("templates/" + name + ".json", R"({"version":1,"templates":[{"name":")" + name +
                                                      R"(","children":[)" + kids + "]}]}");
        return Instantiate(db.FindTemplate(name), {0, 0, 0});
    }
    template <class T>
    T* Find(GameObject* root, const char* name) {
        return root->transform().Find(name)->gameObject()->GetComponent<T>();
    }
    // Live cars of the whole scene: roots tagged as stream traffic.
    int CarsUnderWay() {
        int n = 0;
        for (GameObject* o : engine.scene().roots())
            if (!o->destroyRequested() &&
                (o->CompareTag("Obstacle") || o->CompareTag("Obstacle_Inv")))
                ++n;
        return n;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60);
    }

    TestRun run;
    Engine& engine = run.engine();
    ContentDb db;
    int units_ = 0;
};

const std::string kThree = R"([{"template":"CarA"},{"template":"CarB"},{"template":"CarC"}])";
const std::string kTrain = R"([{"template":"TrainT"},{"template":"CarA"}])";

TEST_F(TrafficStream, EachSpawnerKeepsExactlyOneCarUnderWayOverManyRecycles) {
    GameObject* root = Build({Spawner("Cars", false, kThree, "[10,0]", 0, 12),
                              Spawner("Train", true, kTrain, "[0,20]", 90, 16)});
    auto* cars = Find<SpawningPoint>(root, "Cars");
    auto* train = Find<SpawningPoint2>(root, "Train");
    Frames(1);
    auto key = [](const GameObject* o) {
        return (std::uint64_t{o->id().index} << 32) | o->id().generation;
    };
    std::set<std::uint64_t> carIds, trainIds;
    std::map<std::string, int> sent, trainsSent;
    for (int f = 0; f < 60 * 60; ++f) {
        Frames(1);
        ASSERT_EQ(CarsUnderWay(), 2) << "frame " << f;
        ASSERT_TRUE(cars->cloneObstacle && train->cloneObstacle);
        if (carIds.insert(key(cars->cloneObstacle.get())).second) ++sent[cars->cloneObstacle->name];
        if (trainIds.insert(key(train->cloneObstacle.get())).second)
            ++trainsSent[train->cloneObstacle->name];
    }
    // A minute of 2.5 s and 5 s glides, each caught a little before it ends.
    EXPECT_GE(carIds.size(), 24u);
    EXPECT_GE(trainIds.size(), 12u);
    // The random stream uses every template, the slow one only the first.
    for (const char* name : {"CarA", "CarB", "CarC"}) EXPECT_GE(sent[name], 3) << name;
    EXPECT_EQ(trainsSent.size(), 1u);
    EXPECT_EQ(trainsSent.begin()->first, "TrainT");
}

// With the trigger moved off the line, nothing catches the car: it glides to the spawner in
// 2.5 s (5 s for the slow stream), keeping its spawn rotation, and no other car follows.
TEST_F(TrafficStream, ACarThatNeverReachesItsTriggerEndsOnTheSpawnerAndStopsTheStream) {
    struct Case {
        bool slow;
        float seconds;
    };
    for (Case c : {Case{false, SpawningPoint::kGlideSeconds}, Case{true, 5.0f}}) {
        SCOPED_TRACE(c.slow ? "SpawningPoint2" : "SpawningPoint");
        std::string name = c.slow ? "Slow" : "Fast";
        GameObject* root =
            Build({Spawner(name, c.slow, c.slow ? kTrain : kThree, "[10,4,3]", 30, 8, "[0,20]")});
        GameObject* spawner = root->transform().Find(name)->gameObject();
        Frames(1);
        Ref<GameObject> car = c.slow ? spawner->GetComponent<SpawningPoint2>()->cloneObstacle
                                     : spawner->GetComponent<SpawningPoint>()->cloneObstacle;
        ASSERT_TRUE(car);
        Vec3 spawn = root->transform().Find((name + "Spawn").c_str())->position();
        EXPECT_NEAR(car->transform().rotation(), 30, 1e-4);
        int frames = static_cast<int>(c.seconds * 60 + 0.5f);
        Frames(frames - 2);
        Vec3 before = car->transform().position();
        EXPECT_GT(std::abs(before.x - 10) + std::abs(before.y - 4), 1e-4) << "arrived early";
        Frames(1);
        Vec3 end = car->transform().position();
        EXPECT_NEAR(end.x, 10, 1e-4);
        EXPECT_NEAR(end.y, 4, 1e-4);
        EXPECT_EQ(end.z, 0);
        EXPECT_NE(spawn.x, end.x);
        Frames(60 * 10);
        EXPECT_TRUE(car);
        EXPECT_EQ(CarsUnderWay(), 1);
        ::Destroy(root);
        ::Destroy(car.get());
        Frames(1);
    }
}

// A body of each tag is pushed into an end trigger: only the stream tags are caught there.
TEST_F(TrafficStream, EndTriggersCatchOnlyTheirOwnTags) {
    struct Case {
        bool slow;
        const char* tag;
        bool caught;
    };
    const Case cases[] = {
        {false, "Obstacle", true},     {false, "Obstacle_Inv", true}, {false, "Obstacle_AI", false},
        {false, "Car_Destroy", false}, {false, "Player", false},      {true, "Car_Destroy", true},
        {true, "Obstacle", false},     {true, "Obstacle_Inv", false}, {true, "Obstacle_AI", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.slow ? "EndPoint2 " : "EndPoint ") + c.tag);
        // The trigger sits away from the line so the stream's own car never reaches it.
        GameObject* root =
            Build({Spawner("S", c.slow, c.slow ? kTrain : kThree, "[0,0]", 0, 30, "[0,-10]")});
        GameObject* s = root->transform().Find("S")->gameObject();
        Frames(1);
        auto sent = [&] {
            return c.slow ? s->GetComponent<SpawningPoint2>()->cloneObstacle.get()
                          : s->GetComponent<SpawningPoint>()->cloneObstacle.get();
        };
        GameObject* first = sent();
        // A car-like object: the tagged collider one level below its car.
        GameObject* car = engine.scene().CreateObject("Visitor");
        GameObject* body = engine.scene().CreateObject("Body", &car->transform());
        body->tag = c.tag;
        body->AddComponent<BoxCollider2D>()->size = {0.5f, 0.5f};
        car->transform().SetPosition({40, 40, 0});
        Ref<GameObject> carRef = car, bodyRef = body;
        Frames(2);
        car->transform().SetPosition({0, -10, 0});
        Frames(2);
        bool anotherSent = sent() != first;
        EXPECT_EQ(anotherSent, c.caught);
        if (!c.caught) {
            EXPECT_TRUE(carRef);
            EXPECT_TRUE(bodyRef);
        } else if (c.slow) {
            EXPECT_FALSE(carRef) << "EndPoint2 removes the parent of the tagged collider";
        } else {
            EXPECT_FALSE(bodyRef);
            EXPECT_TRUE(carRef) << "EndPoint removes the tagged object only";
        }
        ::Destroy(root);
        if (carRef) ::Destroy(carRef.get());
        for (GameObject* o : engine.scene().roots())
            if (o->CompareTag("Obstacle")) ::Destroy(o);
        Frames(1);
    }
}

// Which car a stream sends next comes from the stream's own draws: the same for a run's seed
// whatever else draws random numbers (a fare, a passenger, another stream) and in whichever
// order the end triggers of one step are told.
TEST_F(TrafficStream, AStreamSendsTheSameCarsForASeedWhateverElseDraws) {
    auto sent = [&](std::uint64_t seed, bool othersDraw) {
        Random::Seed(seed);
        std::vector<std::string> spawners{Spawner("Cars", false, kThree, "[10,0]", 0, 12)};
        if (othersDraw) spawners.push_back(Spawner("Other", false, kThree, "[10,30]", 0, 12));
        GameObject* root = Build(spawners);
        auto* cars = Find<SpawningPoint>(root, "Cars");
        std::vector<std::string> names;
        GameObject* last = nullptr;
        for (int f = 0; f < 60 * 30; ++f) {
            if (othersDraw) Random::Range(0, 7 + f % 5);
            Frames(1);
            if (cars->cloneObstacle && cars->cloneObstacle.get() != last) {
                last = cars->cloneObstacle.get();
                names.push_back(last->name);
            }
        }
        ::Destroy(root);
        for (GameObject* o : engine.scene().roots())
            if (o->CompareTag("Obstacle")) ::Destroy(o);
        Frames(1);
        return names;
    };
    const std::vector<std::string> alone = sent(5, false);
    ASSERT_GE(alone.size(), 10u);
    EXPECT_EQ(sent(5, true), alone);
    EXPECT_NE(sent(6, false), alone) << "another seed, other traffic";
}

TEST_F(TrafficStream, InstanceIsTheSpawnerCreatedLast) {
    GameObject* root = Build({Spawner("A", false, kThree, "[0,0]", 0, 10),
                              Spawner("B", false, kThree, "[0,10]", 0, 10),
                              Spawner("C", true, kTrain, "[0,20]", 0, 10)});
    EXPECT_EQ(SpawningPoint::instance.get(), Find<SpawningPoint>(root, "B"));
    EXPECT_EQ(SpawningPoint2::instance.get(), Find<SpawningPoint2>(root, "C"));
}

// The layout is checked when it is read: a stream that could never be caught is an error.
TEST_F(TrafficStream, StreamsThatCouldNeverBeCaughtAreContentErrors) {
    struct Case {
        const char* what;
        std::string spawner;
        const char* message;
    };
    const Case cases[] = {
        {"no templates", Spawner("S", false, "[]", "[0,0]", 0, 5), "at least one car template"},
        {"an untagged car", Spawner("S", false, R"([{"template":"Plain"}])", "[0,0]", 0, 5),
         "tagged \"Obstacle\""},
        {"a train without its Car_Destroy child",
         Spawner("S", true, R"([{"template":"CarA"}])", "[0,0]", 0, 5), "Car_Destroy"},
        {"no trigger on the spawner",
         R"({"name":"S","components":[{"type":"SpawningPoint","listObstacles":[{"template":"CarA"}],
            "spawnPoint":{"ref":"P"}},{"type":"EndPoint"}],"children":[{"name":"P"}]})",
         "trigger collider"},
        {"no spawn point",
         R"({"name":"S","components":[{"type":"SpawningPoint","listObstacles":[{"template":"CarA"}]},
            {"type":"EndPoint"},{"type":"BoxCollider2D","isTrigger":true}]})",
         "spawn point"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ContentDb bad;
        bad.AddFile("templates/cars.json", kCars);
        bad.AddFile("templates/plain.json", R"({"version":1,"templates":[
            {"name":"Plain","components":[{"type":"BoxCollider2D"}]}]})");
        bad.AddFile("levels/bad.json",
                    R"({"version":1,"templates":[{"name":"Bad","children":[)" + c.spawner + "]}]}");
        try {
            bad.Validate();
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("levels/bad.json"), std::string::npos);
        }
    }
}

}  // namespace
