// Destroyed objects are kept and given out again: a reused object must be as good as new, and
// nothing of its last life may leak through handles, hooks or physics.
#include <gtest/gtest.h>

#include <string>

#include "TestRun.h"
#include "engine/content/ContentDb.h"
#include "engine/content/FieldReader.h"
#include "engine/content/Instantiate.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/loop/Engine.h"
#include "engine/physics/Physics2D.h"

namespace {

int g_awakes = 0;

class Counter : public Component {
  public:
    int value = 1;
    void Fields(FieldReader& r) override { r.Field("value", value); }
    void Awake() override { ++g_awakes; }
};
REGISTER_COMPONENT(Counter);

const char* kUnit = R"({"version": 1, "templates": [
  {"name": "Car", "tag": "Traffic", "components": [
    {"type": "Counter", "value": 7}, {"type": "BoxCollider2D", "size": [1, 2]}],
   "children": [{"name": "Light", "active": false}]}]})";

class ScenePoolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        db.AddFile("templates/pool.json", kUnit);
        engine.SetContent(&db);
        g_awakes = 0;
    }
    ContentDb db;
    TestRun run;
    Engine& engine = run.engine();
};

TEST_F(ScenePoolTest, AReusedObjectStartsAsNewAndOldHandlesStayNull) {
    GameObject* old = engine.scene().CreateObject("old");
    old->tag = "Player";
    old->transform().localPosition = {3, 4, 5};
    old->transform().localRotation = 30;
    old->AddComponent<Counter>();
    engine.scene().CreateObject("child", &old->transform());
    engine.scene().DontDestroyOnLoad(old);
    Ref<GameObject> oldRef = old;
    Ref<Counter> oldCounter = old->GetComponent<Counter>();
    Destroy(old);
    engine.Frame(1.0 / 60);
    ASSERT_FALSE(oldRef);
    ASSERT_FALSE(oldCounter);

    GameObject* fresh = engine.scene().CreateObject("fresh");
    GameObject* other = engine.scene().CreateObject("other");
    // One of the two took the old object's memory (the child went to the pool first).
    ASSERT_TRUE(fresh == old || other == old);
    GameObject* reused = fresh == old ? fresh : other;
    EXPECT_FALSE(oldRef) << "a handle to the old life must not see the new one";
    EXPECT_EQ(reused->tag, "Untagged");
    EXPECT_EQ(reused->transform().localPosition, Vec3(0, 0, 0));
    EXPECT_EQ(reused->transform().localRotation, 0);
    EXPECT_EQ(reused->transform().localScale, Vec3::one());
    EXPECT_EQ(reused->transform().childCount(), 0);
    EXPECT_EQ(reused->transform().parent(), nullptr);
    EXPECT_TRUE(reused->components().empty());
    EXPECT_TRUE(reused->activeSelf());
    EXPECT_FALSE(reused->persistent());
    EXPECT_FALSE(reused->destroyRequested());
    Ref<GameObject> now = reused;
    EXPECT_EQ(now.get(), reused);
}

TEST_F(ScenePoolTest, ARecycledCloneGetsItsFieldsAndHooksAgain) {
    const UnitDef* car = db.FindTemplate("Car");
    GameObject* first = Instantiate(car, {1, 0, 0}, 90);
    first->GetComponent<Counter>()->value = 99;
    first->tag = "Changed";
    Ref<GameObject> firstRef = first;
    engine.Frame(1.0 / 60);
    Destroy(first);
    engine.Frame(1.0 / 60);
    GameObject* second = Instantiate(car, {-2, 0, 0}, 0);
    EXPECT_FALSE(firstRef);
    EXPECT_EQ(second->GetComponent<Counter>()->value, 7);
    EXPECT_EQ(second->tag, "Traffic");
    EXPECT_EQ(second->transform().position(), Vec3(-2, 0, 0));
    EXPECT_EQ(second->transform().rotation(), 0);
    ASSERT_EQ(second->transform().childCount(), 1);
    EXPECT_FALSE(second->transform().GetChild(0)->gameObject()->activeSelf());
    EXPECT_EQ(g_awakes, 2);
    EXPECT_EQ(engine.physics().colliderCount(), 1u);
}

TEST_F(ScenePoolTest, WarmingRunsNoHookAndLeavesNothingInTheScene) {
    size_t before = engine.scene().objectCount();
    PrewarmTemplate(engine.scene(), db, *db.FindTemplate("Car"), 5);
    engine.Frame(1.0 / 60);
    EXPECT_EQ(engine.scene().objectCount(), before);
    EXPECT_EQ(g_awakes, 0);
    EXPECT_EQ(engine.physics().colliderCount(), 0u);
    GameObject* car = Instantiate(db.FindTemplate("Car"), {0, 0, 0});
    EXPECT_EQ(car->GetComponent<Counter>()->value, 7);
    EXPECT_EQ(g_awakes, 1);
}

// Reload after reload, the spare objects take roles in a new order: one that was a big role
// (a level's root with hundreds of children, a long name) gives that room back when it goes,
// so the spares do not come to hold the biggest lists each of them was ever given.
TEST_F(ScenePoolTest, AnObjectThatWasABigRoleGivesItsRoomBack) {
    Scene& scene = engine.scene();
    const std::string longName(200, 'n');
    GameObject* root = scene.CreateObject(longName);
    for (int i = 0; i < 300; ++i) scene.CreateObject("leaf", &root->transform());
    ASSERT_GE(root->transform().children().capacity(), 300u);
    Destroy(root);
    engine.Frame(1.0 / 60);
    ASSERT_EQ(scene.objectCount(), 0u);
    // Every spare given out again, the old root among them: none holds the big room.
    for (int i = 0; i < 301; ++i) {
        GameObject* o = scene.CreateObject("again");
        EXPECT_LT(o->transform().children().capacity(), 300u) << i;
        EXPECT_LT(o->name.capacity(), longName.size()) << i;
    }
}

}  // namespace
