// Bubbles and panels over the map stand where the player can read them and still see the road:
// inside the camera's view, off the road the car drives next, off the car and off the stations'
// signs; and they are gone once the level's outcome is decided, so none shows through an end
// screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "RealContent.h"
#include "bot/Autopilot.h"
#include "engine/core/GameObject.h"
#include "engine/render/TextMesh.h"
#include "gameplay/GameController.h"
#include "gameplay/PanelSpot.h"

namespace {

using PanelSpot::Box;

TEST(PanelSpot, TakesTheFirstSpotInsideTheViewThatCoversNothing) {
    const Box view{{0, 0}, {5, 9}};
    const Vec2 half{3, 1.4f};
    const std::array<Vec2, 3> spots = {{{0, 4}, {0, -6}, {0, 8.5f}}};
    const Box sign{{0.5f, 4.2f}, {0.3f, 0.6f}};      // under the first spot
    const Box road{{-2, -6}, {1, 1}};               // under the second
    const Box faraway{{4.8f, 0}, {0.1f, 0.1f}};     // under none
    struct Case {
        const char* what;
        std::vector<Box> keepouts;
        Vec2 anchor;
        int spot;
    } cases[] = {
        {"nothing in the way", {}, {0, 0}, 0},
        {"a thing beside every spot", {faraway}, {0, 0}, 0},
        {"a sign under the first", {sign}, {0, 0}, 1},
        {"the first leaves the view", {}, {0, 5}, 1},
        // The third spot leaves the view: of the two inside, the one covering fewer.
        {"both inside covered, the second less", {sign, sign, road}, {0, 0}, 1},
        {"both inside covered, the first less", {sign, road, road}, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        PanelSpot::Keepouts k;
        for (const Box& b : c.keepouts) k.Add(b);
        EXPECT_EQ(PanelSpot::Pick(half, c.anchor, spots, view, k), c.spot) << c.what;
    }
}

// The first level of every city and the last, played by the autopilot up to their second
// drop-off: every destination and praise
// bubble, as it comes, lies inside the view and clear of the road ahead, the car with its fare
// label, every sign and the other panels on the camera.
class PanelSpotInPlay : public RealContentTest, public testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        // Past the first start, which would seed level 1.
        store.SetInt("IsGameStartedFirstTime", 1);
        store.SetInt("Level", GetParam());
        engine.AddInputSource(&bot);
        engine.LoadSceneNow("Gameplay");
    }
    void TearDown() override { engine.RemoveInputSource(&bot); }

    static void Find(GameObject* o, const char* name, std::vector<GameObject*>& out) {
        if (o->name == name && !o->destroyRequested()) out.push_back(o);
        for (Transform* t : o->transform().children()) Find(t->gameObject(), name, out);
    }

    Autopilot bot{engine.trace()};
};

TEST_P(PanelSpotInPlay, EveryBubbleComesWhereItCoversNothingThePlayerNeeds) {
    struct Seen {
        GameObject* bubble;
        std::string name;
        bool inside, clear;  // as the last frame left it
        int frame;
    };
    std::vector<Seen> alive;
    int praise = 0, destinations = 0;
    auto judge = [](const Seen& s, const char* when) {
        EXPECT_TRUE(s.inside) << s.name << " leaves the view " << when << " (frame " << s.frame
                              << ")";
        EXPECT_TRUE(s.clear) << s.name << " covers the road ahead, the car, a sign or a panel "
                             << when << " (frame " << s.frame << ")";
    };
    for (int frame = 0; frame < 60 * 90 && praise < 2; ++frame) {
        Frames(1);
        if (GameController::instance && GameController::instance->isEnded) break;
        std::vector<GameObject*> found;
        for (const char* name : {"SpeechBubble", "PraiseBubble"})
            for (GameObject* r : engine.scene().roots()) Find(r, name, found);
        // Gone since the last frame: judged as they last stood (the praise bubble at the end of
        // the passenger's walk).
        std::erase_if(alive, [&](const Seen& s) {
            if (std::find(found.begin(), found.end(), s.bubble) != found.end()) return false;
            if (s.name == "PraiseBubble") judge(s, "as it goes");
            return true;
        });
        for (GameObject* b : found) {
            Box box = PanelSpot::DrawnBox(b);
            Seen now{b, b->name, box.Inside(PanelSpot::View(b->scene())),
                     PanelSpot::Around(b).Covered(box) == 0, frame};
            auto it = std::find_if(alive.begin(), alive.end(),
                                   [&](const Seen& s) { return s.bubble == b; });
            if (it != alive.end()) {
                *it = now;
                continue;
            }
            judge(now, "as it comes");
            (b->name == "PraiseBubble" ? praise : destinations) += 1;
            alive.push_back(now);
        }
    }
    EXPECT_GE(destinations, 1);
    EXPECT_GE(praise, 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, PanelSpotInPlay, testing::Values(1, 6, 11, 16, 21, 26, 31, 36, 41, 46, 50));

// The panels over the map go as soon as the outcome is decided.
class PanelsAtTheEnd : public RealContentTest {};

TEST_F(PanelsAtTheEnd, GoOnceTheOutcomeIsDecided) {
    engine.LoadSceneNow("Gameplay");
    Frames(2);
    ASSERT_TRUE(GameController::instance);
    std::vector<GameObject*> panels;
    for (const char* t : {"SpeechBubble", "PraiseBubble", "CallPanel", "FareLabel"})
        panels.push_back(engine.Instantiate(db.FindTemplate(t), {0, 0, 0}));
    Frames(2);
    for (GameObject* p : panels) EXPECT_FALSE(p->destroyRequested()) << p->name;
    GameController::instance->isEnded = true;
    Frames(1);
    for (GameObject* p : panels) EXPECT_TRUE(p->destroyRequested()) << p->name;
}

// Level 1's "hold to drive" hint stands aside while an end screen is up and comes back when a
// continue goes on playing.
TEST_F(PanelsAtTheEnd, TheDriveHintStandsAsideForTheEndScreens) {
    engine.LoadSceneNow("Gameplay");
    Frames(2);
    ASSERT_TRUE(GameController::instance);
    GameObject* hint = engine.scene().Find("DriveHint");
    ASSERT_TRUE(hint) << "level 1 teaches holding";
    TextMesh* text = hint->GetComponent<TextMesh>();
    ASSERT_TRUE(text);
    GameController& game = *GameController::instance;
    struct Case { GameController::state state; bool ended; bool shown; };
    for (Case c : {Case{GameController::START, false, false}, Case{GameController::PLAY, false, true},
                   Case{GameController::PLAY, true, false}, Case{GameController::PLAY, false, true}}) {
        game.stateGame = c.state;
        game.isEnded = c.ended;
        Frames(1);
        EXPECT_EQ(text->enabled(), c.shown) << "state " << c.state << ", ended " << c.ended;
    }
}

}  // namespace
