// Trigger and collision events: once per entry, both sides told, nothing from a disabled collider,
// nothing between colliders whose filters do not meet. Every rule holds with the pairs found
// through the collider groups (the few colliders of a level) and through the tree (many).
#include <box2d/b2_collision.h>
#include <box2d/b2_polygon_shape.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/loop/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"

namespace {

class Recorder : public Component {
  public:
    std::vector<std::string> enters, exits, hits;
    std::vector<float> enterX, exitX;  // this object's x when told
    void OnTriggerEnter2D(Collider2D& other) override {
        enters.push_back(other.gameObject()->name + "/" + other.gameObject()->tag);
        enterX.push_back(transform().position().x);
    }
    void OnTriggerExit2D(Collider2D& other) override {
        exits.push_back(other.gameObject()->name);
        exitX.push_back(transform().position().x);
    }
    void OnCollisionEnter2D(Collision2D& c) override {
        hits.push_back(c.gameObject->name);
        enterX.push_back(transform().position().x);
    }
};

// Moves its object by a fixed amount every step.
class Mover : public Component {
  public:
    Vec3 velocity{};  // units per step
    void FixedUpdate() override {
        transform().localPosition = transform().localPosition + velocity;
    }
};

class PhysicsTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        engine.SetVirtualClock(true);
        if (GetParam()) engine.physics().SetTreeThreshold(0);
    }
    GameObject* Body(const std::string& name, Vec3 pos, bool trigger, float size = 1,
                     std::uint32_t category = 1, std::uint32_t mask = 0xFFFFFFFFu) {
        GameObject* o = engine.scene().CreateObject(name);
        o->tag = name == "car" ? "Player" : "Area";
        o->transform().localPosition = pos;
        auto* box = o->AddComponent<BoxCollider2D>();
        box->isTrigger = trigger;
        box->size = {size, size};
        box->categoryBits = category;
        box->maskBits = mask;
        // Colliders are added at OnEnable: redo it with the fields set.
        box->SetEnabled(false);
        box->SetEnabled(true);
        o->AddComponent<Recorder>();
        return o;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(1.0 / 60);
    }
    // Runs frames until n fixed steps have run.
    void Steps(int n) {
        while (n > 0) {
            engine.Frame(1.0 / 60);
            n -= engine.fixedStepsThisFrame();
        }
    }
    static Recorder& Rec(GameObject* o) { return *o->GetComponent<Recorder>(); }
    Engine engine;
};

TEST_P(PhysicsTest, OneEnterPerEntryAndBothSidesAreTold) {
    GameObject* car = Body("car", {-5, 0, 0}, false);
    GameObject* area = Body("area", {0, 0, 0}, true, 2);
    Run(2);
    // Drive through the area, then back in again.
    for (int i = 0; i <= 100; ++i) {
        car->transform().localPosition.x = -5 + 0.1f * static_cast<float>(i);
        Run(1);
    }
    car->transform().localPosition.x = 0;
    Run(3);
    auto* rc = car->GetComponent<Recorder>();
    auto* ra = area->GetComponent<Recorder>();
    EXPECT_EQ(rc->enters, (std::vector<std::string>{"area/Area", "area/Area"}));
    EXPECT_EQ(ra->enters, (std::vector<std::string>{"car/Player", "car/Player"}));
    EXPECT_EQ(rc->exits.size(), 1u);
    EXPECT_TRUE(rc->hits.empty()) << "a trigger never reports a collision";
}

TEST_P(PhysicsTest, CollisionsAreReportedWithoutPhysicalResponse) {
    GameObject* car = Body("car", {0, 0, 0}, false);
    GameObject* truck = Body("truck", {0.5f, 0, 0}, false);
    Run(3);
    EXPECT_EQ(car->GetComponent<Recorder>()->hits, std::vector<std::string>{"truck"});
    EXPECT_EQ(truck->GetComponent<Recorder>()->hits, std::vector<std::string>{"car"});
    EXPECT_EQ(car->transform().position(), Vec3(0, 0, 0));
    EXPECT_EQ(truck->transform().position(), Vec3(0.5f, 0, 0));
}

TEST_P(PhysicsTest, ADisabledColliderReportsNothingUntilEnabledAgain) {
    GameObject* car = Body("car", {-5, 0, 0}, false);
    GameObject* area = Body("area", {0, 0, 0}, true, 2);
    area->GetComponent<BoxCollider2D>()->SetEnabled(false);
    car->transform().localPosition.x = 0;
    Run(5);
    EXPECT_TRUE(car->GetComponent<Recorder>()->enters.empty());
    area->GetComponent<BoxCollider2D>()->SetEnabled(true);
    Run(3);
    EXPECT_EQ(car->GetComponent<Recorder>()->enters.size(), 1u);
}

TEST_P(PhysicsTest, AHandlerThatDestroysTheOtherSideIsSafe) {
    class Crusher : public Component {
      public:
        void OnTriggerEnter2D(Collider2D& other) override { Destroy(other.gameObject()); }
    };
    GameObject* car = Body("car", {0, 0, 0}, false);
    car->AddComponent<Crusher>();
    Ref<GameObject> a = Body("a", {0.2f, 0, 0}, true);
    Ref<GameObject> b = Body("b", {-0.2f, 0, 0}, true);
    Run(3);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
}

// The pair kinds: moving or still, trigger or not. Every kind reports its enter and exit to both
// sides, in the step in which the overlap begins or ends: for boxes of 1 and 2 side by side on x,
// that is the first x beyond 1.5 units apart less Box2D's skin of 0.02.
TEST_P(PhysicsTest, EveryPairKindReportsInTheStepTheOverlapBeginsAndEnds) {
    struct Case {
        const char* name;
        bool aMoves, bMoves, bTrigger;
    };
    const Case cases[] = {
        {"moving car, still trigger", true, false, true},
        {"moving car, moving trigger", true, true, true},
        {"moving car, still car", true, false, false},
        {"moving car, moving car", true, true, false},
    };
    const float step = 0.15f, reach = 1.5f + 0.02f;
    for (const Case& c : cases) {
        engine.scene().DestroyAllButPersistent();
        Run(1);
        GameObject* a = Body("car", {-5, 0, 0}, false);
        GameObject* b = Body("area", {0, 0, 0}, c.bTrigger, 2);
        a->AddComponent<Mover>()->velocity = {step, 0, 0};
        // A moving b goes the same way more slowly: the gap closes at 0.15 a step all the same.
        if (c.bMoves) {
            b->AddComponent<Mover>()->velocity = {0.05f, 0, 0};
            a->GetComponent<Mover>()->velocity = {step + 0.05f, 0, 0};
        }
        Steps(120);
        Recorder& ra = Rec(a);
        Recorder& rb = Rec(b);
        if (c.bTrigger) {
            ASSERT_EQ(ra.enters.size(), 1u) << c.name;
            ASSERT_EQ(rb.enters.size(), 1u) << c.name;
            ASSERT_EQ(ra.exits.size(), 1u) << c.name;
            ASSERT_EQ(rb.exits.size(), 1u) << c.name;
        } else {
            ASSERT_EQ(ra.hits.size(), 1u) << c.name;
            ASSERT_EQ(rb.hits.size(), 1u) << c.name;
            ASSERT_EQ(ra.enterX.size(), 1u) << c.name;
        }
        // Gap between the centres when told, measured on a's side.
        float bAtEnter = c.bMoves ? rb.enterX[0] : 0.0f;
        float gap = bAtEnter - ra.enterX[0];
        EXPECT_LT(gap, reach) << c.name << ": told before the boxes met";
        EXPECT_GE(gap + step, reach) << c.name << ": told a step late";
        if (c.bTrigger) {
            float past = ra.exitX[0] - rb.exitX[0];
            EXPECT_GE(past, reach) << c.name << ": exit before the boxes parted";
            EXPECT_LT(past - step, reach) << c.name << ": exit a step late";
        }
    }
}

TEST_P(PhysicsTest, CollidersMadeOverlappingReportOnceInTheFirstStepEvenIfNeitherMoves) {
    GameObject* car = Body("car", {0, 0, 0}, false);
    GameObject* area = Body("area", {0.5f, 0, 0}, true, 2);
    GameObject* truck = Body("truck", {-0.5f, 0, 0}, false);
    Steps(1);
    EXPECT_EQ(Rec(car).enters, std::vector<std::string>{"area/Area"});
    EXPECT_EQ(Rec(area).enters.size(), 2u);
    EXPECT_EQ(Rec(car).hits, std::vector<std::string>{"truck"});
    EXPECT_EQ(Rec(truck).hits, std::vector<std::string>{"car"});
    Steps(50);
    EXPECT_EQ(Rec(car).enters.size(), 1u);
    EXPECT_EQ(Rec(area).enters.size(), 2u);
    EXPECT_EQ(Rec(car).hits.size(), 1u);
}

// A teleport is a jump, not a sweep: the triggers passed over report nothing, the one landed in
// reports an enter, the one left an exit.
TEST_P(PhysicsTest, ATeleportReportsWhereItLandsNotWhatItPassedOver) {
    GameObject* car = Body("car", {-20, 0, 0}, false);
    GameObject* passed = Body("passed", {0, 0, 0}, true, 2);
    GameObject* landing = Body("landing", {20, 0, 0}, true, 2);
    Steps(2);
    car->transform().localPosition = {20, 0, 0};
    Steps(1);
    EXPECT_TRUE(Rec(passed).enters.empty());
    EXPECT_EQ(Rec(car).enters, std::vector<std::string>{"landing/Area"});
    car->transform().localPosition = {-20, 0, 0};
    Steps(1);
    EXPECT_EQ(Rec(car).exits, std::vector<std::string>{"landing"});
    EXPECT_TRUE(Rec(passed).enters.empty());
    EXPECT_EQ(Rec(landing).exits.size(), 1u);
}

// An object that stood still for a long time and then moves, stops inside and moves on.
TEST_P(PhysicsTest, ACollidersStillAndMovingSpellsReportEachChangeOnce) {
    GameObject* area = Body("area", {-10, 0, 0}, true, 2);
    GameObject* car = Body("car", {0, 0, 0}, false);
    Steps(200);
    auto* m = area->AddComponent<Mover>();
    m->velocity = {0.1f, 0, 0};
    Steps(100);  // the area now sits on the car
    m->velocity = {};
    Steps(200);
    EXPECT_EQ(Rec(car).enters.size(), 1u);
    EXPECT_TRUE(Rec(car).exits.empty());
    m->velocity = {0.3f, 0, 0};
    Steps(30);
    EXPECT_EQ(Rec(car).enters.size(), 1u);
    EXPECT_EQ(Rec(car).exits.size(), 1u);
    EXPECT_EQ(Rec(area).exits, std::vector<std::string>{"car"});
}

TEST_P(PhysicsTest, CollidersOfOneObjectNeverReportEachOther) {
    GameObject* car = Body("car", {0, 0, 0}, false);
    auto* trigger = car->AddComponent<CircleCollider2D>();
    trigger->isTrigger = true;
    Steps(3);
    EXPECT_TRUE(Rec(car).enters.empty());
    EXPECT_TRUE(Rec(car).hits.empty());
}

TEST_P(PhysicsTest, DisablingOrDestroyingAnOverlappingColliderReportsItsExit) {
    GameObject* car = Body("car", {0, 0, 0}, false);
    GameObject* a = Body("a", {0.5f, 0, 0}, true);
    GameObject* b = Body("b", {-0.5f, 0, 0}, true);
    Steps(1);
    ASSERT_EQ(Rec(car).enters.size(), 2u);
    a->GetComponent<BoxCollider2D>()->SetEnabled(false);
    Destroy(b);
    Steps(1);
    EXPECT_EQ(Rec(car).exits, std::vector<std::string>{"a"}) << "the destroyed side is gone";
    a->GetComponent<BoxCollider2D>()->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(Rec(car).enters.size(), 3u);
}

TEST_P(PhysicsTest, OnlyCollidersWhoseFiltersMeetReport) {
    // The car meets areas (bit 2); the areas meet only the car (bit 1), never each other.
    GameObject* car = Body("car", {0, 0, 0}, false, 1, 1, 2);
    GameObject* area = Body("area", {0.3f, 0, 0}, true, 1, 2, 1);
    GameObject* other = Body("other", {-0.3f, 0, 0}, true, 1, 2, 1);
    GameObject* deaf = Body("deaf", {0, 0.3f, 0}, true, 1, 2, 2);  // the car is not in its mask
    Steps(2);
    std::vector<std::string> carEnters = Rec(car).enters;
    std::sort(carEnters.begin(), carEnters.end());
    EXPECT_EQ(carEnters, (std::vector<std::string>{"area/Area", "other/Area"}));
    EXPECT_EQ(Rec(area).enters, std::vector<std::string>{"car/Player"});
    EXPECT_EQ(Rec(other).enters, std::vector<std::string>{"car/Player"})
        << "areas never meet each other";
    EXPECT_TRUE(Rec(deaf).enters.empty());
}

// Several overlaps that begin (and end) in one step reach the game in the order the colliders
// were enabled, wherever they stand and however the broad phase found them: game code that draws
// random numbers or makes objects on a contact then does the same on every broad phase.
TEST_P(PhysicsTest, ContactsOfOneStepComeInTheOrderTheCollidersWereEnabled) {
    GameObject* hub = Body("hub", {0, 0, 0}, true, 4);
    // Enabled in name order, far apart and out of that order in space.
    const float away[] = {40, -60, 90, -20, 70, 10};
    const float onHub[] = {1.2f, -1.5f, 0.3f, 1.6f, -0.4f, -1.0f};
    std::vector<GameObject*> bodies;
    std::vector<std::string> names, tagged;
    for (int i = 0; i < 6; ++i) {
        const std::string name = "n" + std::to_string(i);
        bodies.push_back(Body(name, {away[i], 50, 0}, false, 0.5f));
        names.push_back(name);
        tagged.push_back(name + "/Area");
    }
    Steps(2);
    for (int i = 0; i < 6; ++i) bodies[static_cast<size_t>(i)]->transform().localPosition = {onHub[i], 0, 0};
    Steps(1);
    EXPECT_EQ(Rec(hub).enters, tagged);
    for (int i = 5; i >= 0; --i) bodies[static_cast<size_t>(i)]->transform().localPosition = {away[i], -50, 0};
    Steps(1);
    EXPECT_EQ(Rec(hub).exits, names);
}

TEST_P(PhysicsTest, CrossingTheTreeThresholdKeepsEveryOverlap) {
    engine.physics().SetTreeThreshold(4);  // pairs
    GameObject* car = Body("car", {0, 0, 0}, false);
    Body("area", {0.5f, 0, 0}, true);
    Steps(1);
    ASSERT_EQ(Rec(car).enters.size(), 1u);
    // Far away colliders take the count over the threshold and back under it.
    std::vector<GameObject*> crowd;
    for (int i = 0; i < 6; ++i) crowd.push_back(Body("far", {100.0f + 3 * i, 0, 0}, true));
    Steps(2);
    EXPECT_TRUE(engine.physics().usesTree());
    for (GameObject* o : crowd) Destroy(o);
    Steps(2);
    EXPECT_FALSE(engine.physics().usesTree());
    EXPECT_EQ(Rec(car).enters.size(), 1u) << "no second enter for an overlap that went on";
    car->AddComponent<Mover>()->velocity = {1, 0, 0};
    Steps(3);
    EXPECT_EQ(Rec(car).exits, std::vector<std::string>{"area"});
}

// Turned boxes brought together a hair at a time, face to face, corner to face and corner to
// corner: each step's verdict (touching or not) is exactly Box2D's overlap test of the same two
// shapes, skins included.
TEST_P(PhysicsTest, TurnedBoxesTouchExactlyWhereBox2DSaysTheyDo) {
    struct Case {
        const char* name;
        float turnA, turnB, heading;  // degrees; heading: the way b is moved away from a
    };
    const Case cases[] = {
        {"face to face", 0, 0, 0},
        {"face to face, both turned", 30, 30, 30},
        {"corner to face", 0, 45, 0},
        {"corner to corner", 45, 45, 0},
        {"corner to corner, slanted", 10, 55, 37},
        {"uneven turns", 17, -71, 133},
        {"turned past right angles", 120, 200, 60},
        {"turned backwards", -100, -290, -150},
    };
    for (const Case& c : cases) {
        engine.scene().DestroyAllButPersistent();
        Run(1);
        GameObject* a = Body("car", {3, -2, 0}, false);
        GameObject* b = Body("area", {50, 0, 0}, true, 2);
        a->transform().localRotation = c.turnA;
        b->transform().localRotation = c.turnB;
        b2PolygonShape sa, sb;
        sa.SetAsBox(0.5f, 0.5f);
        sb.SetAsBox(1, 1);
        const float h = c.heading * 3.14159265f / 180;
        for (float r = 0.9f; r < 2.6f; r += 0.0015f) {
            const Vec3 at{3 + r * std::cos(h), -2 + r * std::sin(h), 0};
            b->transform().localPosition = at;
            Steps(1);
            const b2Transform xa(b2Vec2(3, -2), b2Rot(c.turnA * kDegToRad));
            const b2Transform xb(b2Vec2(at.x, at.y), b2Rot(c.turnB * kDegToRad));
            const bool want = b2TestOverlap(&sa, 0, &sb, 0, xa, xb);
            const bool told = Rec(a).enters.size() > Rec(a).exits.size();
            ASSERT_EQ(told, want) << c.name << " at " << r;
        }
        EXPECT_EQ(Rec(a).enters.size(), 1u) << c.name;
        EXPECT_EQ(Rec(a).exits.size(), 1u) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(BroadPhase, PhysicsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Tree" : "Groups"; });

}  // namespace
