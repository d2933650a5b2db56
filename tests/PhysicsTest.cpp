// Trigger and collision events: once per entry, both sides told, nothing from a disabled collider.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"

namespace {

class Recorder : public Component {
  public:
    std::vector<std::string> enters, exits, hits;
    void OnTriggerEnter2D(Collider2D& other) override {
        enters.push_back(other.gameObject()->name + "/" + other.gameObject()->tag);
    }
    void OnTriggerExit2D(Collider2D& other) override { exits.push_back(other.gameObject()->name); }
    void OnCollisionEnter2D(Collision2D& c) override { hits.push_back(c.gameObject->name); }
};

class PhysicsTest : public ::testing::Test {
  protected:
    void SetUp() override { engine.SetVirtualClock(true); }
    GameObject* Body(const std::string& name, Vec3 pos, bool trigger, float size = 1) {
        GameObject* o = engine.scene().CreateObject(name);
        o->tag = name == "car" ? "Player" : "Area";
        o->transform().localPosition = pos;
        auto* box = o->AddComponent<BoxCollider2D>();
        box->isTrigger = trigger;
        box->size = {size, size};
        // Colliders are added at OnEnable: redo it with the fields set.
        box->SetEnabled(false);
        box->SetEnabled(true);
        o->AddComponent<Recorder>();
        return o;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(1.0 / 60);
    }
    Engine engine;
};

TEST_F(PhysicsTest, OneEnterPerEntryAndBothSidesAreTold) {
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

TEST_F(PhysicsTest, CollisionsAreReportedWithoutPhysicalResponse) {
    GameObject* car = Body("car", {0, 0, 0}, false);
    GameObject* truck = Body("truck", {0.5f, 0, 0}, false);
    Run(3);
    EXPECT_EQ(car->GetComponent<Recorder>()->hits, std::vector<std::string>{"truck"});
    EXPECT_EQ(truck->GetComponent<Recorder>()->hits, std::vector<std::string>{"car"});
    EXPECT_EQ(car->transform().position(), Vec3(0, 0, 0));
    EXPECT_EQ(truck->transform().position(), Vec3(0.5f, 0, 0));
}

TEST_F(PhysicsTest, ADisabledColliderReportsNothingUntilEnabledAgain) {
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

TEST_F(PhysicsTest, AHandlerThatDestroysTheOtherSideIsSafe) {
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

}  // namespace
