// Per-step hooks reach only the components whose type has them, in creation order, with the
// lifecycle rules unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestRun.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/loop/Engine.h"

namespace {

std::vector<std::string>* g_calls = nullptr;

class Stepper : public Component {
  public:
    std::string label;
    void FixedUpdate() override { g_calls->push_back(label + ".fixed"); }
    void Update() override { g_calls->push_back(label + ".update"); }
};
// Inherits both hooks from its base: still called.
class DerivedStepper : public Stepper {};
// Overrides in private: detection cannot name the hook, so it is assumed and called.
class PrivateStepper : public Component {
  public:
    std::string label;

  private:
    void FixedUpdate() override { g_calls->push_back(label + ".private"); }
};
class Idle : public Component {
  public:
    void Start() override {}
};
class Listener : public Component {
  public:
    void OnTriggerExit2D(Collider2D&) override {}
};

TEST(SceneHookListTest, HooksAreFoundWhereTheTypeDeclaresThem) {
    struct Case {
        const char* name;
        std::uint8_t hooks, expected;
    };
    const std::uint8_t step = kHookFixedUpdate | kHookUpdate;
    const Case cases[] = {
        {"own overrides", HooksOf<Stepper>(), step},
        {"inherited overrides", HooksOf<DerivedStepper>(), step},
        {"private override", HooksOf<PrivateStepper>(), kHookFixedUpdate},
        {"no per-step hook", HooksOf<Idle>(), 0},
        {"one contact handler", HooksOf<Listener>(), kHookTriggerExit},
        {"registered collider", ComponentRegistry::Get().Find("BoxCollider2D")()->hooks(), 0},
        {"registered particles", ComponentRegistry::Get().Find("ParticleSystem")()->hooks(),
         kHookUpdate},
    };
    for (const Case& c : cases) {
        std::uint8_t mask = kHookFixedUpdate | kHookUpdate | kHookTriggerExit;
        EXPECT_EQ(c.hooks & mask, c.expected) << c.name;
    }
}

class SceneHookListFixture : public ::testing::Test {
  protected:
    void SetUp() override { g_calls = &calls; }
    void TearDown() override { g_calls = nullptr; }
    template <class T>
    T* Make(const std::string& label) {
        auto* c = engine.scene().CreateObject(label)->AddComponent<T>();
        c->label = label;
        return c;
    }
    // Frames until one fixed step ran; the calls of that frame.
    std::vector<std::string> Step() {
        do {
            calls.clear();
            engine.Frame(1.0 / 60);
        } while (engine.fixedStepsThisFrame() == 0);
        return calls;
    }
    TestRun run;
    Engine& engine = run.engine();
    std::vector<std::string> calls;
};

TEST_F(SceneHookListFixture, CreationOrderSurvivesDestructionAndNewComponents) {
    Stepper* a = Make<Stepper>("a");
    engine.scene().CreateObject("idle")->AddComponent<Idle>();
    Make<PrivateStepper>("p");
    Make<DerivedStepper>("d");
    EXPECT_EQ(Step(), (std::vector<std::string>{"a.fixed", "p.private", "d.fixed", "a.update",
                                                "d.update"}));
    Destroy(a->gameObject());
    Make<Stepper>("e");  // made between frames: Start before the next one
    EXPECT_EQ(Step(), (std::vector<std::string>{"p.private", "d.fixed", "e.fixed", "d.update",
                                                "e.update"}));
}

TEST_F(SceneHookListFixture, DisabledAndInactiveComponentsSkipTheirHooksUntilBack) {
    Stepper* a = Make<Stepper>("a");
    Stepper* b = Make<Stepper>("b");
    Step();
    a->SetEnabled(false);
    b->gameObject()->SetActive(false);
    EXPECT_TRUE(Step().empty());
    a->SetEnabled(true);
    b->gameObject()->SetActive(true);
    EXPECT_EQ(Step(), (std::vector<std::string>{"a.fixed", "b.fixed", "a.update", "b.update"}));
}

TEST_F(SceneHookListFixture, GapsAnywhereInTheListsKeepCreationOrder) {
    // Each round destroys some of the live steppers (by their creation number) and makes new
    // ones; the next step must reach exactly the live ones, in creation order. The first rounds
    // empty the end of the lists (as recycled traffic does), the later ones the front and middle.
    struct Round {
        std::vector<int> destroy;
        int make;
    };
    const Round rounds[] = {
        {{}, 6}, {{5}, 1}, {{6, 4}, 2}, {{1}, 0}, {{0, 7, 2}, 1}, {{3, 8, 9}, 3}, {{}, 0},
    };
    std::vector<std::pair<int, Stepper*>> live;
    int made = 0;
    for (const Round& r : rounds) {
        for (int n : r.destroy) {
            auto it = std::find_if(live.begin(), live.end(), [n](auto& e) { return e.first == n; });
            ASSERT_NE(it, live.end()) << n;
            Destroy(it->second->gameObject());
            live.erase(it);
        }
        for (int i = 0; i < r.make; ++i, ++made)
            live.emplace_back(made, Make<Stepper>("s" + std::to_string(made)));
        std::vector<std::string> expected;
        for (auto& e : live) expected.push_back("s" + std::to_string(e.first) + ".fixed");
        for (auto& e : live) expected.push_back("s" + std::to_string(e.first) + ".update");
        EXPECT_EQ(Step(), expected) << "after " << made << " made";
    }
}

}  // namespace
