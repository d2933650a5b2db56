// Hook order, destruction and handles of the object model.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestRun.h"
#include "engine/content/ContentDb.h"
#include "engine/input/Input.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Runtime.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/PrefStore.h"

namespace {

// Probes write here only while this is set; hooks that run outside a LifecycleTest are dropped.
std::vector<std::string>* g_log = nullptr;

// Read by the initializer of Probe::tag, so it must be set before the component is constructed.
// Changing it later does not rename an existing Probe.
std::string g_nextTag;

class Probe : public Component {
  public:
    std::string tag = g_nextTag;
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

  private:
    void Note(const char* hook) {
        if (g_log) g_log->push_back(tag + ":" + hook);
    }
};

class LifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override { g_log = &log; }
    // Members are destroyed in reverse order, log before run. Clearing the pointer here keeps
    // hooks that run while the engine shuts down from writing into a vector that is already gone.
    void TearDown() override { g_log = nullptr; }
    Probe* Make(const std::string& name) {
        g_nextTag = name;
        return engine.scene().CreateObject(name)->AddComponent<Probe>();
    }
    // The colon is part of the prefix, so tag "a" does not pick up entries of a tag "ab". For
    // "a:Start" the cut at index 2 leaves "Start".
    std::vector<std::string> Hooks(const std::string& tag) {
        std::vector<std::string> out;
        for (auto& l : log)
            if (l.rfind(tag + ":", 0) == 0) out.push_back(l.substr(tag.size() + 1));
        return out;
    }
    TestRun run;
    Engine& engine = run.engine();
    std::vector<std::string> log;
};

TEST_F(LifecycleTest, AwakeBeforeStartBeforeFirstUpdateAndStartOnce) {
    Make("a");
    engine.Frame(1.0 / 60);
    engine.Frame(1.0 / 60);
    // Frame 1 has no fixed step (1/60 < 0.02); frame 2 has one.
    std::vector<std::string> expected{"Awake",  "OnEnable",    "Start",
                                      "Update", "FixedUpdate", "Update"};
    // The whole list is compared, so a second Start or an Update ahead of the fixed step would
    // fail here too.
    EXPECT_EQ(Hooks("a"), expected);
}

TEST_F(LifecycleTest, AllAwakeOfALoadedSceneRunBeforeAnyStart) {
    ContentDb db;
    db.AddFile("scenes/S.json", R"({"version":1,"name":"S","objects":[
        {"name":"x","components":[{"type":"Probe"}]},
        {"name":"y","components":[{"type":"Probe"}]}]})");
    engine.SetContent(&db);
    // No Frame call follows: the Start hooks expected below have already run when LoadSceneNow
    // returns.
    engine.LoadSceneNow("S");
    std::vector<std::string> order;
    // Both Probes carry the same tag, so only the hook names are kept. Awake and OnEnable run as a
    // pair for each object; Start waits until both pairs are done.
    for (auto& l : log) order.push_back(l.substr(l.find(':') + 1));
    std::vector<std::string> expected{"Awake", "OnEnable", "Awake", "OnEnable", "Start", "Start"};
    EXPECT_EQ(order, expected);
}

TEST_F(LifecycleTest, DestructionHappensAtTheEndOfTheFrameAndNoHookRunsAfterTheRequest) {
    Probe* p = Make("a");
    Ref<Probe> handle = p;
    Ref<GameObject> obj = p->gameObject();
    engine.Frame(1.0 / 60);
    // Dropping the first frame's entries leaves just what happens after the request. The next
    // frame would normally add FixedUpdate and Update, so their absence shows that a doomed object
    // gets neither.
    log.clear();
    Destroy(p->gameObject());
    EXPECT_TRUE(handle) << "the object lives until the end of the frame";
    engine.Frame(1.0 / 60);
    std::vector<std::string> expected{"OnDisable", "OnDestroy"};
    EXPECT_EQ(Hooks("a"), expected);
    // The raw pointer p is dangling from here on; the Ref handles are what can still be asked.
    EXPECT_FALSE(handle);
    EXPECT_FALSE(obj);
    EXPECT_TRUE(handle == nullptr);
}

TEST_F(LifecycleTest, DelayedDestructionWaitsItsGameTime) {
    Ref<GameObject> obj = Make("a")->gameObject();
    Destroy(obj.get(), 1.0f);
    // 59 frames make 59/60 s, about 0.983, which is short of the delay. The 60th frame reaches 1 s
    // and the object goes within it.
    for (int i = 0; i < 59; ++i) engine.Frame(1.0 / 60);
    EXPECT_TRUE(obj);
    engine.Frame(1.0 / 60);
    EXPECT_FALSE(obj);
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnFirstActivationAndChildrenFollowTheParent) {
    GameObject* parent = engine.scene().CreateObject("parent");
    // The parent is switched off before the child gets its Probe, otherwise the Probe would awake
    // at once and the empty check below would fail.
    parent->SetActive(false);
    GameObject* child = engine.scene().CreateObject("child", &parent->transform());
    // Make creates objects without a parent, so the tag is set by hand here.
    g_nextTag = "child";
    child->AddComponent<Probe>();
    engine.Frame(1.0 / 60);
    EXPECT_TRUE(Hooks("child").empty());
    parent->SetActive(true);
    engine.Frame(1.0 / 60);
    // Frame 2 (t = 2/60) holds the first fixed step.
    std::vector<std::string> expected{"Awake", "OnEnable", "Start", "FixedUpdate", "Update"};
    EXPECT_EQ(Hooks("child"), expected);
    log.clear();
    // No frame runs between this call and the check: OnDisable reaches the child inside SetActive.
    parent->SetActive(false);
    EXPECT_EQ(Hooks("child"), std::vector<std::string>{"OnDisable"});
}

TEST_F(LifecycleTest, ObjectsSurviveSceneLoadsOnlyWhenMarked) {
    ContentDb db;
    db.AddFile("scenes/S.json", R"({"version":1,"name":"S","objects":[{"name":"fresh"}]})");
    engine.SetContent(&db);
    Ref<GameObject> keep = engine.scene().CreateObject("keep");
    Ref<GameObject> lose = engine.scene().CreateObject("lose");
    DontDestroyOnLoad(keep.get());
    // Unlike LoadSceneNow, this only asks for the load; the frame that follows carries it out,
    // removing "lose" and creating "fresh".
    engine.LoadScene("S");
    engine.Frame(1.0 / 60);
    EXPECT_TRUE(keep);
    EXPECT_FALSE(lose);
    EXPECT_NE(engine.scene().Find("fresh"), nullptr);
}

TEST_F(LifecycleTest, ParentingKeepsTheWorldPosition) {
    GameObject* a = engine.scene().CreateObject("a");
    a->transform().localPosition = {10, 5, 0};
    a->transform().localRotation = 90;
    a->transform().localScale = {2, 2, 1};
    GameObject* b = engine.scene().CreateObject("b");
    b->transform().localPosition = {12, 5, 0};
    // The world offset from a to b is (2, 0). Undoing a's 90 degree turn gives (0, -2), and
    // dividing by its scale of 2 gives the local position (0, -1) expected below.
    b->transform().SetParent(&a->transform());
    Vec3 w = b->transform().position();
    EXPECT_NEAR(w.x, 12, 1e-5);
    EXPECT_NEAR(w.y, 5, 1e-5);
    EXPECT_NEAR(b->transform().localPosition.x, 0, 1e-5);
    EXPECT_NEAR(b->transform().localPosition.y, -1, 1e-5);
    EXPECT_EQ(a->transform().GetChild(0), &b->transform());
}

TEST_F(LifecycleTest, TemplatesAreClonedAtAPositionWithTheirReferencesRemapped) {
    ContentDb db;
    db.AddFile("templates/t.json", R"({"version":1,"templates":[
        {"name":"Car","children":[{"name":"Body","position":[1,0]}]}]})");
    engine.SetContent(&db);
    // Body sits at (1, 0) in the template. Turned by 90 degrees that is (0, 1), so with the root
    // at (5, 5) its world position is (5, 6).
    GameObject* a = Instantiate(db.FindTemplate("Car"), {5, 5, 0}, 90);
    GameObject* b = Instantiate(db.FindTemplate("Car"), {-5, 0, 0}, 0);
    ASSERT_NE(a, nullptr);
    Vec3 pa = a->transform().GetChild(0)->position();
    EXPECT_NEAR(pa.x, 5, 1e-5);
    EXPECT_NEAR(pa.y, 6, 1e-5);
    EXPECT_NE(a->transform().GetChild(0), b->transform().GetChild(0));
}

TEST_F(LifecycleTest, StaticInstanceHandleClearsWhenItsOwnerGoes) {
    // A static outlives the engine of this test, so the handle has to notice by itself that its
    // object has gone.
    static Ref<Probe> instance;
    instance = Make("a");
    EXPECT_TRUE(instance);
    Destroy(instance->gameObject());
    engine.Frame(1.0 / 60);
    EXPECT_FALSE(instance);
}

TEST_F(LifecycleTest, RemovedComponentRunsNoMoreHooks) {
    Probe* p = Make("a");
    engine.Frame(1.0 / 60);
    log.clear();
    // Only the component is destroyed here, not its object. The two frames after it would hold
    // several Update calls if the Probe were still being run.
    Destroy(p);
    engine.Frame(1.0 / 60);
    engine.Frame(1.0 / 60);
    std::vector<std::string> expected{"OnDisable", "OnDestroy"};
    EXPECT_EQ(Hooks("a"), expected);
}

// The last hook of a component, run when the run ends, still finds the store and the trace.
class LastWords : public Component {
  public:
    // Static, because the component no longer exists when the test reads the results.
    static inline bool storeOpen = false, traced = false;
    void OnDestroy() override {
        storeOpen = PlayerPrefs::store() && PlayerPrefs::store()->isOpen();
        traced = Trace::Current() != nullptr;
        // Read back from the file at the end of the test, which shows that a write made this late
        // still reaches the disk.
        PlayerPrefs::SetInt("LastWords", 7);
    }
};

TEST(RuntimeTest, TheSceneEndsBeforeTheStoreClosesAndEverythingIsGoneAfter) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side apart; the removal below clears
    // what an earlier process with the same id may have left.
    fs::path file = fs::temp_directory_path() / ("farelane-runtime-" + std::to_string(getpid()));
    fs::remove_all(file);
    fs::create_directories(file);
    std::string path = (file / "prefs.db").string();
    {
        Runtime runtime;
        RuntimeOptions o;
        o.headless = true;
        o.storePath = path;
        std::string error;
        ASSERT_TRUE(runtime.Start(o, &error)) << error;
        // Nothing destroys the keeper explicitly, so its OnDestroy can only come from the Runtime
        // going out of scope.
        runtime.engine().scene().CreateObject("keeper")->AddComponent<LastWords>();
        runtime.engine().Frame(1.0 / 60);
        // Leaving the scope is every return path of the app.
    }
    EXPECT_TRUE(LastWords::storeOpen);
    EXPECT_TRUE(LastWords::traced);
    EXPECT_EQ(Engine::Current(), nullptr);
    EXPECT_EQ(PlayerPrefs::store(), nullptr);
    EXPECT_EQ(Trace::Current(), nullptr);
    // A separate store on the same file, so the value must come from disk and not from the closed
    // store's memory.
    PrefStore again;
    std::string error;
    ASSERT_TRUE(again.Open(path, &error)) << error;
    EXPECT_EQ(again.GetInt("LastWords"), 7);
    again.Close();
    fs::remove_all(file);
}

// Game code that reaches the engine when there is none stops with a message, not a crash.
TEST(EngineDeathTest, ReachingTheEngineWhenThereIsNoneStopsWithAMessage) {
    // With an engine left over from another test the calls below would simply succeed and prove
    // nothing.
    ASSERT_EQ(Engine::Current(), nullptr);
    struct Use {
        const char* name;
        std::function<void()> use;
        const char* message;
    };
    // EXPECT_DEATH takes a regular expression, so the parentheses are escaped to match literally.
    const char* noEngine = "Engine::Get\\(\\) called with no engine running";
    std::vector<Use> uses{
        {"Engine::Get", [] { Engine::Get(); }, noEngine},
        {"Input::GetMouseButton", [] { (void)Input::GetMouseButton(0); },
         "Input used with no engine running"},
        {"Tweens", [] { Tweens(); }, noEngine},
        {"Prewarm", [] { Prewarm(Template{nullptr}, 1); }, noEngine},
    };
    // EXPECT_DEATH runs each call in a child process, so the test process survives and goes on to
    // the next entry.
    for (auto& u : uses) EXPECT_DEATH(u.use(), u.message) << u.name;
}

}  // namespace

// The scene JSON above names Probe as a component type. LastWords is only added from C++ and has
// no such line.
REGISTER_COMPONENT(Probe);
