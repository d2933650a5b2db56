// Per-step hooks reach only the components whose type has them, in creation order, with the
// lifecycle rules unchanged.
#include <gtest/gtest.h>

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

}  // namespace
