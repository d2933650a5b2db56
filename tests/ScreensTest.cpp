/*
 * Shows and hides screens by name on a small canvas and checks what a player and the trace would
 * see. The fixture builds one hidden and one visible screen and turns the engine's trace lines
 * into two string lists. Show and Hide are called directly, so their trace lines and IsShown are
 * checked at once, while scale and active state are checked after frames have been run to move the
 * animation on.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestRun.h"
#include "engine/loop/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIScreens.h"

namespace {

class ScreensTest : public testing::Test {
  protected:
    void SetUp() override {
        GameObject* canvas = engine.scene().CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
        // Screens sit a level down, as in the scene, and the game ones start hidden.
        GameObject* panels = UI("Panels", canvas);
        victory = UI("Victory", panels);
        victory->SetActive(false);
        start = UI("StartScreen", panels);
        // A world object with a screen's name is not a screen.
        engine.scene().CreateObject("Shop");
        engine.trace().AddListener([this](const std::string& kind, const nlohmann::json& line) {
            if (kind == "screen")
                screens.push_back(line["op"].get<std::string>() + ":" +
                                  line["name"].get<std::string>());
            if (kind == "log") logs.push_back(line["text"]);
        });
    }
    // Gives the object a RectTransform and a parent, which the plain "Shop" object in SetUp lacks.
    GameObject* UI(const char* name, GameObject* parent) {
        GameObject* o = engine.scene().CreateObject(name, &parent->transform());
        o->AddComponent<RectTransform>();
        return o;
    }
    void Run(float seconds) {
        // Adding a half rounds to the nearest frame, so a product just under a whole number loses
        // none: 0.05 s gives 3 frames, 0.5 s gives 30.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) engine.Frame(1.0 / 60);
    }

    TestRun run;
    // Bound to the engine inside run, so run must be declared first.
    Engine& engine = run.engine();
    GameObject* victory = nullptr;
    GameObject* start = nullptr;
    std::vector<std::string> screens, logs;
};

TEST_F(ScreensTest, ShowActivatesAnInactiveScreenAndPopsItToFullSize) {
    UIScreens::Show("Victory", "Uncategorized");
    EXPECT_TRUE(victory->activeSelf());
    EXPECT_TRUE(UIScreens::IsShown("Victory"));
    // No frame has run yet, so Show itself must set the small starting scale.
    EXPECT_FLOAT_EQ(victory->transform().localScale.x, UIScreens::kSmallScale);
    EXPECT_EQ(screens, std::vector<std::string>{"show:Victory"});

    // Out-back overshoots on the way.
    float peak = 0;
    // 15 frames are 0.25 s; the 6 after them bring the total to 0.35 s, by when the scale must be
    // exactly one.
    for (int i = 0; i < 15; ++i) {
        engine.Frame(1.0 / 60);
        peak = std::max(peak, victory->transform().localScale.x);
    }
    EXPECT_GT(peak, 1.0f);
    Run(0.1f);
    EXPECT_EQ(victory->transform().localScale, Vec3::one());
}

TEST_F(ScreensTest, HideDeactivatesOnlyWhenItsAnimationEnds) {
    UIScreens::Hide("StartScreen");
    EXPECT_EQ(screens, std::vector<std::string>{"hide:StartScreen"});
    // IsShown turns false with the call, ahead of the object's own active flag.
    EXPECT_FALSE(UIScreens::IsShown("StartScreen"));
    engine.Frame(1.0 / 60);
    EXPECT_TRUE(start->activeSelf());  // still shrinking on screen

    Run(UIScreens::kHideSeconds + 0.05f);
    EXPECT_FALSE(start->activeSelf());
    // Back at its own size for the next showing.
    EXPECT_EQ(start->transform().localScale, Vec3::one());
}

TEST_F(ScreensTest, ShowDuringAHideWinsAndTheScreenStays) {
    UIScreens::Hide("StartScreen");
    Run(0.05f);
    UIScreens::Show("StartScreen", "Uncategorized");
    Run(0.5f);
    // A hide that still finished after Show would leave the object inactive here.
    EXPECT_TRUE(start->activeSelf());
    EXPECT_TRUE(UIScreens::IsShown("StartScreen"));
    EXPECT_EQ(start->transform().localScale, Vec3::one());
    EXPECT_EQ(screens, (std::vector<std::string>{"hide:StartScreen", "show:StartScreen"}));
}

TEST_F(ScreensTest, AScreenKeepsItsAuthoredScale) {
    victory->transform().localScale = {0.5f, 0.5f, 1};
    UIScreens::Show("Victory");
    Run(0.5f);
    EXPECT_EQ(victory->transform().localScale, (Vec3{0.5f, 0.5f, 1}));
    UIScreens::Hide("Victory");
    Run(0.5f);
    // The second showing catches a scale remembered from the middle of an animation instead of the
    // authored 0.5.
    UIScreens::Show("Victory");
    Run(0.5f);
    EXPECT_EQ(victory->transform().localScale, (Vec3{0.5f, 0.5f, 1}));
}

TEST_F(ScreensTest, AnUnknownNameIsLoggedAndChangesNothing) {
    UIScreens::Show("Shop", "Uncategorized");  // only a world object carries this name
    UIScreens::Hide("Nowhere");
    EXPECT_TRUE(screens.empty());
    // One log line for each of the two failed calls.
    EXPECT_EQ(logs.size(), 2u);
    EXPECT_FALSE(UIScreens::IsShown("Shop"));
}

}  // namespace
