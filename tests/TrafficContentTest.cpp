// The shipped traffic: the car templates have the tags and colliders the crash and catch rules
// look for, and the spawners placed on level 5 (every kind of them) keep their traffic going in the
// real scene.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RealContent.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/content/ContentDb.h"
#include "engine/loop/Engine.h"
#include "engine/input/Input.h"
#include "engine/languages/Localization.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/PrefStore.h"
#include "gameplay/EndPoint.h"
#include "gameplay/EndPoint2.h"
#include "gameplay/GameData.h"
#include "gameplay/HardObstacle.h"
#include "gameplay/HardObstacle2.h"
#include "gameplay/LevelController.h"
#include "gameplay/ObstacleMove.h"
#include "gameplay/SpawningPoint.h"
#include "gameplay/SpawningPoint2.h"

namespace {

class TrafficContent : public RealContentTest {
  protected:
    GameObject* Make(const std::string& name) {
        const UnitDef* t = db.FindTemplate(name);
        return t ? Instantiate(t, {100, 100, 0}) : nullptr;
    }
    static bool Hittable(const GameObject* o) {
        auto* c = o->GetComponent<Collider2D>();
        return c && !c->isTrigger && o->GetComponent<SpriteRenderer>();
    }
};

TEST_F(TrafficContent, StreamCarsAreTaggedObstacleWithTheirColliderAndSpriteOnTheRoot) {
    int n = 0;
    for (const auto& [name, unit] : db.templates()) {
        if (name.rfind("Stream", 0) != 0) continue;
        SCOPED_TRACE(name);
        ++n;
        GameObject* car = Make(name);
        EXPECT_EQ(car->tag, "Obstacle");
        EXPECT_TRUE(Hittable(car));
    }
    EXPECT_GE(n, 6);
}

TEST_F(TrafficContent, TheTrainIsCaughtByItsCarDestroyChild) {
    GameObject* train = Make("Train");
    ASSERT_NE(train, nullptr);
    EXPECT_EQ(train->tag, "Obstacle");
    EXPECT_TRUE(Hittable(train));
    int catchers = 0;
    for (Transform* c : train->transform().children())
        if (c->gameObject()->CompareTag("Car_Destroy") &&
            c->gameObject()->GetComponent<Collider2D>())
            ++catchers;
    EXPECT_EQ(catchers, 1);
}

// A crash fades the hit collider's sprite and stops the ObstacleMove two levels up.
TEST_F(TrafficContent, PathCarsCarryObstacleAITwoLevelsBelowTheirObstacleMove) {
    int n = 0;
    for (const auto& [name, unit] : db.templates()) {
        if (name.rfind("Path", 0) != 0) continue;
        SCOPED_TRACE(name);
        ++n;
        GameObject* car = Make(name);
        auto* move = car->GetComponent<ObstacleMove>();
        ASSERT_NE(move, nullptr);
        ASSERT_TRUE(move->spriteTransform);
        EXPECT_EQ(move->spriteTransform->transform().parent(), &car->transform());
        std::vector<Collider2D*> colliders;
        car->GetComponentsInChildren(colliders);
        ASSERT_EQ(colliders.size(), 1u);
        GameObject* hit = colliders[0]->gameObject();
        EXPECT_EQ(hit->tag, "Obstacle_AI");
        EXPECT_TRUE(Hittable(hit));
        EXPECT_EQ(hit->transform().parent()->parent()->gameObject()->GetComponent<ObstacleMove>(),
                  move);
    }
    EXPECT_GE(n, 6);
}

// A level with car streams, a level crossing and path traffic: one car of each stream and
// the train under way at every frame, stream cars recycled, every ring with all its cars.
TEST_F(TrafficContent, Level23TrafficRunsInTheRealScene) {
    PlayerPrefs::SetInt("IsGameStartedFirstTime", 0);
    PlayerPrefs::SetInt(GameData::LEVEL, 23);
    engine.LoadSceneNow("Gameplay");
    engine.Frame(1.0 / 60);
    GameObject* layout = LevelController::instance->cloneLevel.get();
    ASSERT_NE(layout, nullptr);
    std::vector<SpawningPoint*> streams;
    std::vector<SpawningPoint2*> trains;
    std::vector<HardObstacle*> rings3;
    std::vector<HardObstacle2*> rings5;
    layout->GetComponentsInChildren(streams);
    layout->GetComponentsInChildren(trains);
    layout->GetComponentsInChildren(rings3);
    layout->GetComponentsInChildren(rings5);
    ASSERT_EQ(streams.size(), 3u);
    ASSERT_EQ(trains.size(), 1u);
    ASSERT_EQ(rings3.size() + rings5.size(), 1u);
    int recycles = 0;
    ObjectId last{};
    for (int f = 0; f < 60 * 30; ++f) {
        engine.Frame(1.0 / 60);
        int under = 0;
        for (GameObject* o : engine.scene().roots())
            if (!o->destroyRequested() && o->CompareTag("Obstacle")) ++under;
        ASSERT_EQ(under, 4) << "frame " << f;  // one car of each stream, and the train
        if (!(streams[0]->cloneObstacle->id() == last)) ++recycles;
        last = streams[0]->cloneObstacle->id();
    }
    EXPECT_GE(recycles, 10);
    auto cars = [](Component* spawner) {
        std::vector<ObstacleMove*> out;
        spawner->gameObject()->GetComponentsInChildren(out);
        return out.size();
    };
    for (auto* r : rings3) EXPECT_EQ(cars(r), 3u);
    for (auto* r : rings5) EXPECT_EQ(cars(r), 5u);
}

// The collider filters keep every contact a script listens to (the player's car meets all but
// the end triggers; end triggers meet the stream cars and the train's nose) and drop the rest:
// traffic never meets traffic, and stations, lines and horn areas meet only the player's car.
TEST_F(TrafficContent, FiltersKeepEveryContactAScriptListensToAndNoOther) {
    PlayerPrefs::SetInt("IsGameStartedFirstTime", 0);
    PlayerPrefs::SetInt(GameData::LEVEL, 23);
    engine.LoadSceneNow("Gameplay");
    Frames(60 * 6);  // every ring has all its cars
    std::vector<Collider2D*> all;
    for (GameObject* o : engine.scene().roots()) o->GetComponentsInChildren(all);
    auto meet = [](const Collider2D* a, const Collider2D* b) {
        return (a->categoryBits & b->maskBits) && (b->categoryBits & a->maskBits);
    };
    auto catcher = [](const Collider2D* c) {
        return c->GetComponent<EndPoint>() || c->GetComponent<EndPoint2>();
    };
    auto traffic = [](const Collider2D* c) {
        const GameObject* o = c->gameObject();
        return o->CompareTag("Obstacle") || o->CompareTag("Obstacle_Inv") ||
               o->CompareTag("Obstacle_AI") || o->CompareTag("Car_Destroy");
    };
    auto caught = [](const Collider2D* c) {
        return !c->gameObject()->CompareTag("Obstacle_AI");
    };
    int players = 0, catchers = 0, cars = 0;
    for (const Collider2D* a : all) {
        players += a->gameObject()->CompareTag("Player");
        catchers += catcher(a);
        cars += traffic(a);
        for (const Collider2D* b : all) {
            if (a == b) continue;
            if (a->gameObject()->CompareTag("Player") || b->gameObject()->CompareTag("Player")) {
                EXPECT_EQ(meet(a, b), !catcher(a) && !catcher(b))
                    << a->gameObject()->name << " / " << b->gameObject()->name;
                continue;
            }
            const bool wanted = catcher(a) && traffic(b) && caught(b);
            const bool wantedBack = catcher(b) && traffic(a) && caught(a);
            EXPECT_EQ(meet(a, b), wanted || wantedBack)
                << a->gameObject()->name << " / " << b->gameObject()->name;
        }
    }
    EXPECT_EQ(players, 1);
    EXPECT_EQ(catchers, 4);  // three streams and the railway
    EXPECT_GE(cars, 3 + 2 + 3);  // a car of each stream, the train and its nose, a ring's cars
}

}  // namespace
