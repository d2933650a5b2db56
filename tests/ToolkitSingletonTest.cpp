// Every controller is reached through T::instance: per-scene controllers register, a second live
// one is logged by name; the survivors keep the first and their copies destroy themselves.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestRun.h"
#include "engine/loop/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/GameController.h"
#include "gameplay/GameData.h"
#include "gameplay/GameUi.h"
#include "gameplay/Level.h"
#include "gameplay/LevelController.h"
#include "gameplay/PlayerController.h"
#include "gameplay/PlayerMove.h"
#include "menus/UIController.h"
#include "toolkit/AudioController.h"
#include "toolkit/MasterCanvasInstance.h"

namespace {

// Puts each controller type through the same life, created, doubled, destroyed and created again,
// and checks T::instance and the log after each stage. Case hides the type behind two functions,
// one that adds the component and one that reads the instance, so a single loop serves a whole
// table. The fixture collects "log" lines from SetUp on, and tests clear them between stages.
// FakeUi stands in for the screens to show that GameUi::Of finds an implementation by the scene of
// the component that asks.
class SingletonTest : public testing::Test {
  protected:
    void SetUp() override {
        engine.trace().AddListener([this](const std::string& kind, const nlohmann::json& line) {
            if (kind == "log") logs.push_back(line["text"]);
        });
    }

    struct Case {
        const char* name;
        std::function<Component*(GameObject*)> add;
        std::function<Component*()> instance;
    };
    // Neither function captures anything, and the instance is read at the time of the call, so a
    // row built before any controller exists still reports the current one.
    template <class T>
    static Case Of(const char* name) {
        return {name, [](GameObject* o) { return o->AddComponent<T>(); },
                [] { return T::instance.get(); }};
    }

    // Members are initialised in the order of declaration, so run has to stay above the references
    // taken from it.
    TestRun run;
    Engine& engine = run.engine();
    PrefStore& store = run.store();
    std::vector<std::string> logs;
};

TEST_F(SingletonTest, ASecondLiveControllerIsLoggedByNameAndTakesOver) {
    const Case cases[] = {
        Of<GameController>("GameController"),
        Of<LevelController>("LevelController"),
        Of<Level>("Level"),
        Of<PlayerMove>("PlayerMove"),
        Of<PlayerController>("PlayerController"),
        Of<UIController>("UIController"),
        Of<MasterCanvasInstance>("MasterCanvasInstance"),
    };
    for (const Case& c : cases) {
        logs.clear();
        Component* first = c.add(engine.scene().CreateObject("first"));
        EXPECT_EQ(c.instance(), first) << c.name;
        EXPECT_TRUE(logs.empty()) << c.name;
        Component* second = c.add(engine.scene().CreateObject("second"));
        // The newer one is in place as soon as it has been added; no frame has run yet.
        EXPECT_EQ(c.instance(), second) << c.name;
        EXPECT_EQ(logs, std::vector<std::string>{std::string(c.name) +
                                                 ": a second live instance; the newer one takes "
                                                 "over"});
        // A reload: the old ones go first, so the next one registers without a word.
        Destroy(first->gameObject());
        Destroy(second->gameObject());
        // The destroys take effect in this frame. Without it the next controller would meet a live
        // one and log the takeover line.
        engine.Frame(1.0 / 60);
        EXPECT_EQ(c.instance(), nullptr) << c.name;
        logs.clear();
        Component* next = c.add(engine.scene().CreateObject("next"));
        EXPECT_EQ(c.instance(), next) << c.name;
        EXPECT_TRUE(logs.empty()) << c.name;
    }
}

TEST_F(SingletonTest, SurvivorsKeepTheFirstAndTheirCopiesGoQuietly) {
    const Case cases[] = {Of<GameData>("GameData"), Of<AudioController>("AudioController")};
    for (const Case& c : cases) {
        logs.clear();
        Component* first = c.add(engine.scene().CreateObject("first"));
        Component* copy = c.add(engine.scene().CreateObject("copy"));
        // A raw pointer would dangle once the frame has destroyed the copy; the Ref turns empty
        // instead, which is what is checked below.
        Ref<GameObject> copyObject = copy->gameObject();
        EXPECT_EQ(c.instance(), first) << c.name;
        // The copy is marked for destruction while it is being added, but its object lasts until
        // the next frame.
        EXPECT_TRUE(copyObject->destroyRequested()) << c.name;
        engine.Frame(1.0 / 60);
        EXPECT_FALSE(copyObject) << c.name;
        EXPECT_TRUE(first->gameObject()->persistent()) << c.name;
        EXPECT_EQ(c.instance(), first) << c.name;
        EXPECT_TRUE(logs.empty()) << c.name;  // the designed path of every reload
    }
}

// Gameplay writes the city panel through GameUi, whatever implements it, and stops when the
// implementation's object is gone.
class FakeUi : public Component, public GameUi {
  public:
    // Passes itself twice, as the component whose scene and lifetime count and as the interface to
    // be called.
    void Awake() override { GameUi::Offer(this, *this); }
    // Refs that were never set come out as null, so a panel may be partly filled. The city name
    // test sets only name, and ChangingCityName has to cope with the rest being null.
    CityPanel cityPanel() const override { return {name.get(), level.get(), next.get(), nullptr}; }
    void ButtonStart() override { ++starts; }
    EndScreens endScreens() const override { return {}; }
    void GetMoneyGameOverText() override {}
    void GetMoneyGameOverVideoText() override {}
    void GetMoneyVictoryText() override {}
    Ref<Text> name, level, next;
    int starts = 0;
};

TEST_F(SingletonTest, GameplayReachesTheScreensThroughGameUi) {
    GameObject* ui = engine.scene().CreateObject("ui");
    ui->AddComponent<RectTransform>();
    FakeUi* fake = ui->AddComponent<FakeUi>();
    fake->name = ui->AddComponent<Text>();
    auto* lc = engine.scene().CreateObject("LC")->AddComponent<LevelController>();
    EXPECT_EQ(GameUi::Of(*lc), fake);
    lc->getLevelData = 12;
    lc->ChangingCityName();
    EXPECT_EQ(fake->name->text(), "TOKYO");
    Destroy(ui);
    // Once this frame has destroyed the object, GameUi::Of must answer null rather than keep the
    // old pointer.
    engine.Frame(1.0 / 60);
    EXPECT_EQ(GameUi::Of(*lc), nullptr);
    lc->ChangingCityName();  // nothing to write to, nothing breaks
}

// The screens belong to their scene: gameplay in another scene (another run) never writes into
// them, and a newer implementation in the same scene takes over.
TEST_F(SingletonTest, TheScreensAreTheirScenes) {
    // A scene of its own, outside the engine, with its screens offered first: a lookup that
    // ignored scenes would hand them to lc below.
    Scene other;
    FakeUi* elsewhere = other.CreateObject("ui")->AddComponent<FakeUi>();
    auto* lc = engine.scene().CreateObject("LC")->AddComponent<LevelController>();
    EXPECT_EQ(GameUi::Of(*lc), nullptr);
    EXPECT_EQ(GameUi::Of(*elsewhere), elsewhere);
    FakeUi* first = engine.scene().CreateObject("ui")->AddComponent<FakeUi>();
    FakeUi* second = engine.scene().CreateObject("ui2")->AddComponent<FakeUi>();
    EXPECT_NE(first, second);
    // Two screens in one scene: the later offer wins, and the other scene keeps its own.
    EXPECT_EQ(GameUi::Of(*lc), second);
    EXPECT_EQ(GameUi::Of(*elsewhere), elsewhere);
}

}  // namespace
