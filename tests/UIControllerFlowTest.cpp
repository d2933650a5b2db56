// The screen flow on the real "Gameplay" scene: reloads, the level buttons, the city panel.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RealContent.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/content/ContentDb.h"
#include "engine/input/Input.h"
#include "engine/languages/Localization.h"
#include "engine/loop/Engine.h"
#include "engine/paths/PathCreator.h"
#include "engine/platform/AppServices.h"
#include "engine/render/Animator.h"
#include "engine/render/TextMesh.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/PrefStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIScreens.h"
#include "gameplay/GameController.h"
#include "gameplay/GameData.h"
#include "gameplay/Level.h"
#include "gameplay/LevelController.h"
#include "gameplay/PlayerMove.h"
#include "gameplay/ProgressBar.h"
#include "menus/UIController.h"
#include "toolkit/AudioController.h"

namespace {

// Drives the loaded "Gameplay" scene frame by frame and checks the store, the controllers and the
// UI after each button. Load() swaps the scene in and runs one frame; a test then calls a button
// on UIController::instance and runs more frames. A button that reloads only writes to the store
// at first; the reload itself comes in the next frame. Pointers to scene controllers must
// therefore be fetched again after a reload, while the store and the persistent objects carry on.
// The city panel test stands apart: it builds its own small pair of controllers and runs no
// frames.
class GameplayScene : public RealContentTest {
  protected:
    void SetUp() override {
        // Keeps only the names of sounds that start, so a stop or another sound operation does not
        // change what Plays() counts. The list is not cleared on a reload, which lets a test see
        // whether a sound was started a second time.
        engine.trace().AddListener([this](const std::string& kind, const nlohmann::json& line) {
            if (kind == "sound" && line["op"] == "play") plays.push_back(line["name"]);
        });
    }
    void Load() {
        engine.LoadSceneNow("Gameplay");
        Frames(1);
    }
    // Walks the whole scene from its roots with an explicit stack. Inactive objects count as well,
    // so a hidden duplicate is found too. An object already marked for destruction is not counted,
    // but its children are still visited.
    int Count(const std::string& name) {
        int n = 0;
        std::vector<Transform*> stack;
        for (GameObject* r : engine.scene().roots()) stack.push_back(&r->transform());
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            if (!t->gameObject()->destroyRequested() && t->gameObject()->name == name) ++n;
            for (Transform* c : t->children()) stack.push_back(c);
        }
        return n;
    }
    int Plays(const std::string& name) const {
        int n = 0;
        // The comparison yields 0 or 1, so the sum is the number of matching entries.
        for (const auto& p : plays) n += p == name;
        return n;
    }

    std::vector<std::string> plays;
};

TEST_F(GameplayScene, ReloadKeepsThePersistentObjectsAndTheStore) {
    Load();
    // Raw addresses, taken before the reload to compare identities afterwards. After the reload
    // the test only compares game and does not dereference it, because the new scene brings its
    // own GameController.
    GameData* data = GameData::instance.get();
    AudioController* audio = AudioController::instance.get();
    GameController* game = GameController::instance.get();
    ASSERT_TRUE(data && audio && game);
    // An amount that a fresh store would not hold by itself, so finding 120 after the restart
    // shows that the reload did not reset the money.
    store.SetInt("Money", 120);
    UIController::instance->ButtonRestart();
    Frames(2);
    // Load() made the first load and the restart the second.
    EXPECT_EQ(engine.sceneLoads(), 2);
    EXPECT_EQ(GameData::instance.get(), data);
    EXPECT_EQ(AudioController::instance.get(), audio);
    EXPECT_NE(GameController::instance.get(), game);  // a fresh phase
    EXPECT_EQ(GameController::instance->stateGame, GameController::START);
    EXPECT_EQ(Count("GameData"), 1);
    EXPECT_EQ(Count("AudioController"), 1);
    EXPECT_EQ(Count("Sound17_engine"), 1);  // no second set of sources
    EXPECT_EQ(Plays("bg_music"), 1);        // the music carries on
    EXPECT_EQ(Plays("click"), 1);
    EXPECT_EQ(store.GetInt("Level"), 1);
    EXPECT_EQ(store.GetInt("Money"), 120);
    EXPECT_EQ(Count("Level01"), 1);
}

TEST_F(GameplayScene, LevelButtonsAtAndBelowTheLastLevel) {
    // Six entries in listLevels: level 5 is the last.
    struct Case {
        // stored is the level before the press and expected the level after the reload; sumMoney
        // is what the button itself leaves of the 40 set before it. For example, "next" at 49
        // stores 50 and clears the earnings at once, while "next" at 50 has nowhere to go and
        // leaves both 50 and 40. "end" goes back to 1 from level 50 but keeps level 4 as it is.
        const char* button;
        int stored, expected, sumMoney;
    } cases[] = {
        {"next", 3, 4, 0},  {"next", 49, 50, 0}, {"next", 50, 50, 40},
        {"end", 50, 1, 40}, {"end", 4, 4, 40},   {"restart", 4, 4, 40},
    };
    Load();
    // With 51 entries, indices 0 to 50, level 50 is the last one. The cases at 49 and 50 test both
    // sides of that limit and lose their meaning if the list changes length, so the test stops
    // here in that case.
    ASSERT_EQ(LevelController::instance->listLevels.size(), 51u);
    for (const Case& c : cases) {
        store.SetInt("Level", c.stored);
        store.SetInt("SumMoney", 40);
        int loads = engine.sceneLoads();
        // Fetched anew in each pass, because the previous pass ended with a reload.
        UIController* ui = UIController::instance.get();
        // A std::string makes the comparisons below compare the text and not the pointers.
        std::string b = c.button;
        if (b == "next") ui->ButtonNextLevel();
        if (b == "end") ui->ButtonEndGame();
        if (b == "restart") ui->ButtonRestart();
        // The button's own writes; the reload then starts the level's earnings from 0.
        EXPECT_EQ(store.GetInt("SumMoney"), c.sumMoney) << b << " at " << c.stored;
        // The reload happens in this frame. SumMoney has to be checked on both sides of it: 40 may
        // still be there before, but it is 0 afterwards whichever button was pressed.
        Frames(1);
        EXPECT_EQ(engine.sceneLoads(), loads + 1) << b << " at " << c.stored;
        EXPECT_EQ(store.GetInt("Level"), c.expected) << b << " at " << c.stored;
        EXPECT_EQ(store.GetInt("SumMoney"), 0) << b << " at " << c.stored;
        EXPECT_EQ(LevelController::instance->getLevelData, c.expected) << b << " at " << c.stored;
    }
}

TEST_F(GameplayScene, CameraFollowsTheCarWhileDriving) {
    Load();
    Frames(60);  // past the blocking layer
    // No matching release is queued, so the finger stays down through the following frames and the
    // car keeps driving.
    Input::QueueDown({360, 640});
    Frames(60);  // driving, short of the first station
    PlayerMove* car = PlayerMove::instance.get();
    ASSERT_TRUE(car->isFirstTouch);
    Vec3 at = car->transform().position();
    Vec3 cam = car->cam->transform().position();
    EXPECT_GT(at.x, 5.0f);
    // Ahead of the car along the road, by the lead at its speed (one step behind at most).
    const PathCreator* road = Level::instance->pathCreator[static_cast<size_t>(car->iPath)].get();
    // The path gives its rotation in degrees, while std::cos and std::sin take radians.
    float heading = road->GetRotationAtDistance(car->distance) * 3.14159265f / 180;
    // The lead grows in proportion to the speed: the full kCameraLead at cruise speed, half of it
    // at half that speed. Using the car's present speed lets the check hold while it is still
    // accelerating.
    float lead = PlayerMove::kCameraLead * car->realSpeed / PlayerMove::kCruiseSpeed;
    // Makes sure there is a real lead to measure. With a lead near 0 the two checks below would
    // also pass for a camera sitting right on the car.
    EXPECT_GT(lead, 2.0f);
    EXPECT_NEAR(cam.x, at.x + std::cos(heading) * lead, 0.2f);
    EXPECT_NEAR(cam.y, at.y + std::sin(heading) * lead, 0.2f);
    EXPECT_FLOAT_EQ(cam.z, -10.0f);
    EXPECT_EQ(GameController::instance->stateGame, GameController::PLAY);
}

TEST_F(GameplayScene, DeveloperPanelOnlyWithTheFlag) {
    Load();
    EXPECT_FALSE(UIController::instance->devPanel->activeSelf());
    // The flag is set with the scene already loaded, so the panel is checked only after a restart
    // has built the screen again.
    engine.SetDeveloper(true);
    UIController::instance->ButtonRestart();
    Frames(1);
    UIController* ui = UIController::instance.get();
    EXPECT_TRUE(ui->devPanel->activeSelf());
    ui->ButtonAddMoney();
    EXPECT_EQ(store.GetInt("Money"), 1000);
    // Read with no frame in between: the button has to refresh the shop's text itself, not leave
    // it to a later update.
    EXPECT_EQ(ui->moneyShopText->text(), "1000");
    // Removes the stored level while the scene is still running. The key stays missing until the
    // restart below loads the scene again.
    ui->ButtonDelPrefs();
    EXPECT_FALSE(store.HasKey("Level"));
    UIController::instance->ButtonRestart();
    Frames(1);
    EXPECT_EQ(store.GetInt("Level"), 1);  // seeded again by the next load
}

TEST_F(GameplayScene, RefundCloseShowsPlus700ForOneSecond) {
    Load();
    UIController* ui = UIController::instance.get();
    ui->ButtonCloseRefundShop();
    GameObject* label = ui->changingMoneyText->gameObject();
    EXPECT_TRUE(label->activeSelf());
    EXPECT_EQ(ui->changingMoneyText->text(), "+700");
    Frames(30);
    // A second showing, half a second into the first. It does not extend the time: 30 + 35 frames
    // make about 1.08 s since the first showing, so the label is hidden although the second text
    // is only about 0.58 s old.
    ui->ShowChangingMoney("-1000");
    Frames(35);  // 1 s after the first showing
    EXPECT_FALSE(label->activeSelf());
}

TEST_F(GameplayScene, IntroSlidesTheButtonsInAndTheTapSendsThemAway) {
    Load();
    UIController* ui = UIController::instance.get();
    // Looks the slot up on each call, so the same lambda gives the position before and after the
    // animations.
    auto x = [&](size_t slot) {
        return ui->listStartScreenButtons[slot]->transform().localPosition.x;
    };
    // 90 frames are 1.5 s, enough for the intro to come to rest. The exact comparisons below rely
    // on that.
    Frames(90);
    EXPECT_FLOAT_EQ(x(1), -240);
    EXPECT_FLOAT_EQ(x(2), -240);
    EXPECT_FLOAT_EQ(x(3), 240);
    EXPECT_FLOAT_EQ(x(8), 240);
    EXPECT_FLOAT_EQ(ui->cityNamePanel->transform().localScale.x, 1);
    ui->ButtonStart();
    ui->ButtonStart();  // a second touch changes nothing
    Frames(90);
    // The buttons leave by the side they came from, 260 units further out: -240 becomes -500 on
    // the left, 240 becomes 500 on the right.
    EXPECT_FLOAT_EQ(x(1), -500);
    EXPECT_FLOAT_EQ(x(2), -500);
    EXPECT_FLOAT_EQ(x(3), 500);
    EXPECT_FLOAT_EQ(x(8), 240);  // stays
    EXPECT_FLOAT_EQ(ui->cityNamePanel->transform().localScale.x, 0);
    EXPECT_FALSE(ui->tapToStartText->GetComponent<Animator>()->enabled());
    EXPECT_FLOAT_EQ(ui->tapToStartText->GetComponent<Image>()->color.a, 0);
}

TEST_F(GameplayScene, StoredSwitchesAreShownAtTheStartWithoutAWrite) {
    struct Case {
        // For both settings 0 means on and 1 means off. The four pairs show that neither switch
        // depends on the other.
        int sound, vibrate;
    } cases[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    std::vector<std::string> writes;
    store.SetWriteListener(
        [&](const std::string& key, const nlohmann::json&, bool) { writes.push_back(key); });
    for (const Case& c : cases) {
        store.SetInt("IsGameStartedFirstTime", 0);
        store.SetInt("Sound", c.sound);
        store.SetInt("Vibrate", c.vibrate);
        // Forgets the writes made by the test's own SetInt calls just above, so that the list
        // holds only what the load writes.
        writes.clear();
        Load();
        for (const std::string& key : writes) {
            EXPECT_NE(key, "Sound");
            EXPECT_NE(key, "Vibrate");
        }
        UIController* ui = UIController::instance.get();
        auto on = [&](size_t slot) { return ui->listStartScreenButtons[slot]->activeSelf(); };
        // Slots 6 and 7 are the two faces of the sound switch, slots 4 and 5 those of the
        // vibration switch. In each pair exactly one is active, and both are checked so that a
        // pair shown or hidden together fails.
        EXPECT_EQ(on(6), c.sound == 0);
        EXPECT_EQ(on(7), c.sound == 1);
        EXPECT_EQ(on(4), c.vibrate == 0);
        EXPECT_EQ(on(5), c.vibrate == 1);
        EXPECT_EQ(ui->isVibrate, c.vibrate == 0);
        // The stored value has to reach the audio sources as well as the buttons; the first
        // sound's source is checked here.
        EXPECT_EQ(AudioController::instance->sound[0].source->mute, c.sound == 1);
        EXPECT_EQ(store.GetInt("Sound"), c.sound);  // shown, not changed
        EXPECT_EQ(store.GetInt("Vibrate"), c.vibrate);
    }
}

// The authored value of a field of the first object with this name in the scene file; a text
// bound to a term shows the term in the current language.
nlohmann::json Authored(const ContentDb& db, Localization& languages, const std::string& object,
                        const std::string& type, const std::string& field) {
    std::vector<const ObjectDef*> stack;
    // The scene must exist in the content, since the result of FindScene is used without a check.
    for (const ObjectDef& r : db.FindScene("Gameplay")->roots) stack.push_back(&r);
    while (!stack.empty()) {
        // The entry pushed last is taken first, so siblings are visited from last to first. If two
        // of them had the same name, the later one would be read.
        const ObjectDef* o = stack.back();
        stack.pop_back();
        if (o->name == object) {
            // The term is looked for before the plain field, because a localized text shows the
            // translation and not the text stored in its Text component. An object that has the
            // right name but no matching component does not end the search.
            for (const ComponentDef& c : o->components)
                if (type == "Text" && c.type == "LocalizedText" && c.data)
                    return languages.GetTerm(c.data->value("term", ""));
            for (const ComponentDef& c : o->components)
                if (c.type == type && c.data) return c.data->value(field, nlohmann::json());
        }
        for (const ObjectDef& c : o->children) stack.push_back(&c);
    }
    // Nothing matched: the result is a JSON null, which is also what a component without the field
    // gives.
    return nullptr;
}

// A stored level of 0 plays layout 0 with no progress bar; the city panel stays as the scene
// has it, in either language, and the store is left alone.
TEST_F(GameplayScene, LevelZeroHasNoProgressBarAndTheScenesCityPanel) {
    // Gathers text writes to objects whose names begin with "city", over both passes and the final
    // load of level 1. rfind with position 0 tests only the start of the name, so "nextCityText"
    // is not caught here; its text is compared directly instead.
    std::vector<std::string> cityWrites;
    engine.trace().AddListener([&](const std::string& kind, const nlohmann::json& line) {
        if (kind == "text" && line["object"].get<std::string>().rfind("city", 0) == 0)
            cityWrites.push_back(line["object"]);
    });
    for (int languageCode : {0, 1}) {
        // The load reads these values, so they all have to be stored before it.
        store.SetInt("IsGameStartedFirstTime", 0);
        store.SetInt("isFirstStart", 1);
        store.SetInt("languageCode", languageCode);
        store.SetInt("Level", 0);
        Load();
        LevelController* lc = LevelController::instance.get();
        UIController* ui = UIController::instance.get();
        EXPECT_EQ(lc->getLevelData, 0);
        EXPECT_FALSE(lc->cloneProgressBar);
        // Looks for the bars in the scene by name too, so a bar that was created but not kept in
        // cloneProgressBar would also be found.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(Count("ProgressBar" + std::to_string(i)), 0);
        EXPECT_EQ(Count("Level00"), 1);
        Localization& languages = Localization::Of(engine.scene());
        EXPECT_EQ(ui->cityNameText->text(),
                  Authored(db, languages, "cityNameText", "Text", "text"));
        EXPECT_EQ(ui->cityLevelText->text(),
                  Authored(db, languages, "cityLevelText", "Text", "text"));
        EXPECT_EQ(ui->nextCityText->text(),
                  Authored(db, languages, "nextCityText", "Text", "text"));
        EXPECT_TRUE(ui->cityLevelText->gameObject()->activeSelf());
        // The colour is stored as an array of four numbers, used below in the order of Color's own
        // fields.
        nlohmann::json c = Authored(db, languages, "cityNamePanelColor", "Image", "color");
        EXPECT_EQ(ui->cityNamePanelColor->GetComponent<Image>()->color,
                  (Color{c[0], c[1], c[2], c[3]}));
        EXPECT_TRUE(cityWrites.empty());
        // With -1 as the default, a deleted key would read as -1, so a 0 here proves that the
        // stored level is still there.
        EXPECT_EQ(store.GetInt("Level", -1), 0);
    }
    // Level 1 does write the panel: the same check sees it.
    store.SetInt("Level", 1);
    Load();
    EXPECT_FALSE(cityWrites.empty());
    EXPECT_TRUE(LevelController::instance->cloneProgressBar);
}

// On tap-to-start the start screen goes within 0.15 s, but its leaving controls stay visible
// for their own animations: slots 1-3 slide out for 1 s (back-in), the city panel shrinks for
// 0.5 s (back-in), the prompt fades for 0.5 s; slot 8 stays where the intro put it.
TEST_F(GameplayScene, TapToStartPlaysTheLeaveAnimationsAndKeepsSlot8) {
    Load();
    // Lets the intro finish, so that the leaving animations start from exactly -240 and 240. The
    // formulas below assume those starting points.
    Frames(90);
    UIController* ui = UIController::instance.get();
    GameObject* screen = UIScreens::Find("StartScreen");
    auto slot = [&](size_t i) { return ui->listStartScreenButtons[i].get(); };
    auto x = [&](size_t i) { return slot(i)->transform().localPosition.x; };
    GameObject* panel = ui->cityNamePanel.get();
    GameObject* prompt = ui->tapToStartText.get();
    // Back-in from 0 to 1: c3 t^3 - c1 t^2.
    auto inBack = [](float t) { return 2.70158f * t * t * t - 1.70158f * t * t; };
    ui->ButtonStart();
    Frames(12);  // 0.2 s: the screen is gone, the controls are not
    EXPECT_FALSE(screen->activeInHierarchy());
    for (GameObject* o : {slot(1), slot(2), slot(3), slot(8), panel, prompt})
        EXPECT_TRUE(o->activeInHierarchy()) << o->name;
    // 12 + 18 frames make 30, which is 0.5 s since the tap.
    Frames(18);  // 0.5 s
    // The curve first pulls back: inBack(0.5) is 0.3377 - 0.4254, about -0.088, and 260 times that
    // is about -22.8. Slot 1 is therefore at about -217.2, further in than where it started, and
    // slot 3 mirrors it at about 217.2.
    EXPECT_NEAR(x(1), -240 - 260 * inBack(0.5f), 0.05f);
    EXPECT_NEAR(x(2), -240 - 260 * inBack(0.5f), 0.05f);
    EXPECT_NEAR(x(3), 240 + 260 * inBack(0.5f), 0.05f);
    EXPECT_FLOAT_EQ(panel->transform().localScale.x, 0);
    EXPECT_FLOAT_EQ(prompt->GetComponent<Image>()->color.a, 0);
    // The prompt's caption consists of Text components below the image. Each has its own colour,
    // so fading the image alone would leave the words visible.
    std::vector<Text*> words;
    prompt->GetComponentsInChildren(words);
    // Without this an empty list would let the loop below pass without checking a thing.
    ASSERT_FALSE(words.empty());
    for (Text* t : words) EXPECT_FLOAT_EQ(t->color.a, 0);  // the caption goes with it
    Frames(15);                                            // 0.75 s: still on their way
    // By now the curve has turned outward: inBack(0.75) is about 0.183, which puts slot 1 at about
    // -287.5 on its way to -500.
    EXPECT_NEAR(x(1), -240 - 260 * inBack(0.75f), 0.05f);
    EXPECT_TRUE(slot(1)->activeInHierarchy());
    // 61 frames since the tap, one more than the slide needs, so the positions can be compared
    // with their end values exactly.
    Frames(16);  // just past 1 s
    EXPECT_FLOAT_EQ(x(1), -500);
    EXPECT_FLOAT_EQ(x(2), -500);
    EXPECT_FLOAT_EQ(x(3), 500);
    // Two more seconds, to show that no late animation or clean-up moves or hides slot 8.
    Frames(120);
    EXPECT_FLOAT_EQ(x(8), 240);
    EXPECT_TRUE(slot(8)->activeInHierarchy());
    // It stays under the screens that come later, so they cover it and take its taps.
    EXPECT_LT(slot(8)->transform().GetSiblingIndex(),
              UIScreens::Find("Victory")->transform().GetSiblingIndex());
    // As a sibling of the start screen, and not its child, slot 8 stays active in the hierarchy
    // when that screen is switched off.
    EXPECT_EQ(slot(8)->transform().parent(), screen->transform().parent());
}

// The city panel of a level past the last city, on a hand-built controller pair.
TEST(CityPanel, LevelsFrom46OnAnnounceTheNextCity) {
    // No scene is loaded: the test creates just the objects that ChangingCityName writes to and
    // calls it directly. Anything else the controllers refer to is left unset, so running frames
    // here would need a fuller setup.
    TestRun run;
    run.content().Load(FARELANE_SOURCE_CONTENT);
    run.LoadLanguages();  // the caption is a term
    Engine& engine = run.engine();
    // Each object gets a RectTransform, as UI elements need one for their layout. Without a parent
    // the object becomes a root, which is how the canvas is made.
    auto make = [&](const char* name, Transform* parent = nullptr) {
        GameObject* o = engine.scene().CreateObject(name, parent);
        o->AddComponent<RectTransform>();
        return o;
    };
    GameObject* canvas = make("Canvas");
    canvas->AddComponent<Canvas>();
    UIController* ui = engine.scene().CreateObject("UI")->AddComponent<UIController>();
    ui->cityNameText = make("cityNameText", &canvas->transform())->AddComponent<Text>();
    ui->cityLevelText = make("cityLevelText", &canvas->transform())->AddComponent<Text>();
    ui->nextCityText = make("nextCityText", &canvas->transform())->AddComponent<Text>();
    ui->cityNamePanelColor = make("cityNamePanelColor", &canvas->transform());
    Image* panel = ui->cityNamePanelColor->AddComponent<Image>();
    auto* lc = engine.scene().CreateObject("LC")->AddComponent<LevelController>();
    struct Case {
        const char* language;
        // The value put into getLevelData. 46 is the first that gives the announcement, and 80
        // shows that it stays the same far beyond that.
        int level;
        const char* city;
        const char* caption;
    } cases[] = {{"English", 46, "MILAN", "NEXT CITY WILL COMMING SOON"},
                 {"English", 80, "MILAN", "NEXT CITY WILL COMMING SOON"},
                 {"Vietnamese", 46, "ĐÀ LẠT", "THÀNH PHỐ MỚI SẮP RA MẮT"}};
    for (const Case& c : cases) {
        Localization::Of(engine.scene()).SetCurrentLanguage(c.language);
        // The previous case has hidden this text, so it is switched on again. Otherwise the check
        // for it being hidden would pass even if ChangingCityName did nothing to it.
        ui->cityLevelText->gameObject()->SetActive(true);
        lc->getLevelData = c.level;
        lc->ChangingCityName();
        EXPECT_EQ(ui->cityNameText->text(), c.city);
        EXPECT_EQ(ui->nextCityText->text(), c.caption);
        EXPECT_EQ(ui->nextCityText->transform().localPosition, (Vec3{0, -135, 0}));
        EXPECT_FALSE(ui->cityLevelText->gameObject()->activeSelf());
        EXPECT_EQ(panel->color, (Color{1, 0.5f, 0, 1}));
    }
    Localization::Of(engine.scene()).SetCurrentLanguage("English");
    // Just below the limit: the panel still shows a city, SAI GON, and the level text reads 46,
    // the value at which the announcement begins. The panel colour differs too, which proves that
    // the colour from the cases above was overwritten.
    lc->getLevelData = 45;
    ui->cityLevelText->gameObject()->SetActive(true);
    lc->ChangingCityName();
    EXPECT_EQ(ui->cityNameText->text(), "SAI GON");
    EXPECT_EQ(ui->cityLevelText->text(), "46");
    EXPECT_EQ(panel->color, (Color{0.5f, 0, 0.5f, 1}));
}

// A bouncy touch clicks twice before the reload: the level goes up once.
TEST_F(GameplayScene, TwoPressesOfNextLevelInOneFrameAdvanceOnce) {
    store.SetInt("IsGameStartedFirstTime", 1);
    store.SetInt("Level", 2);
    Load();
    UIController* ui = UIController::instance.get();
    // Three presses come before a frame runs, and the first one decides. Level 2 becomes 3; the
    // second "next" does not make it 4, and the restart does not undo the step.
    ui->ButtonNextLevel();
    ui->ButtonNextLevel();
    ui->ButtonRestart();
    Frames(1);
    EXPECT_EQ(store.GetInt("Level"), 3);
    // One more frame, in case a second reload had been left waiting and would change the level
    // late.
    Frames(1);
    EXPECT_EQ(store.GetInt("Level"), 3);
}

// Texts the game writes follow a switch of language at once, like the scene's captions: the
// city's name on the start screen and the progress bar's "End" at the last level.
TEST_F(GameplayScene, GameWrittenTextsFollowTheLanguage) {
    store.SetInt("IsGameStartedFirstTime", 1);
    store.SetInt("Level", 50);  // the last of 51 entries
    Load();
    Frames(2);
    UIController* ui = UIController::instance.get();
    // Both pointers are followed below, so the test stops here if the bar or its text is missing.
    ASSERT_TRUE(ProgressBar::instance && ProgressBar::instance->NextLevelText);
    // A copy, because the Text itself changes with the language and the old name is needed for
    // both comparisons below.
    const std::string english = ui->cityNameText->text();
    EXPECT_EQ(ProgressBar::instance->NextLevelText->text(), "End");
    // The button switches between the two languages: the first press gives Vietnamese, the second
    // returns to English. No reload is asked for in between, so the texts have to change on the
    // live objects.
    ui->ButtonLanguage();
    Frames(1);
    EXPECT_EQ(Localization::Of(engine.scene()).CurrentLanguage(), "Vietnamese");
    EXPECT_NE(ui->cityNameText->text(), english);
    EXPECT_EQ(ProgressBar::instance->NextLevelText->text(), "Hết");
    ui->ButtonLanguage();
    Frames(1);
    EXPECT_EQ(ui->cityNameText->text(), english);
    EXPECT_EQ(ProgressBar::instance->NextLevelText->text(), "End");
}

}  // namespace
