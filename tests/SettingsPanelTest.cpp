// The settings panel on the real scene: its timelines, the switches and what they store, the
// language button, the tap-to-drive assist, and the back key.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RealContent.h"
#include "engine/audio/AudioSource.h"
#include "engine/languages/LocalizedText.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIScreens.h"
#include "gameplay/GameController.h"
#include "gameplay/PlayerMove.h"
#include "menus/ButtonChoosingCar.h"
#include "menus/UIController.h"
#include "services/RecordingAndroidBridge.h"
#include "services/Vibration.h"
#include "toolkit/AudioController.h"

namespace {

// Drives the panel mostly by calling UIController's button methods and reads the result from the
// store, the trace lines and the scene. Frames are 1/60 s, so the waits below are animation times:
// 30 frames are half a second.
class SettingsPanel : public RealContentTest {
  protected:
    void SetUp() override {
        engine.trace().AddListener([this](const std::string& kind, const nlohmann::json& l) {
            if (kind == "log") logs.push_back(l.value("text", ""));
            if (kind == "sound" && l.value("op", "") == "play") plays.push_back(l["name"]);
            if (kind == "vibrate") ++pulses;
            if (kind == "quit") quit = true;
        });
    }
    void Load() {
        // Stored before the scene loads, since the scene may read it as it starts.
        store.SetInt("IsGameStartedFirstTime", 1);
        engine.LoadSceneNow("Gameplay");
        Frames(1);
        // Each load builds a new UIController, so the pointer has to be fetched again after every
        // load or restart.
        ui = UIController::instance.get();
    }
    // Slots are positions in listStartScreenButtons. The tests use 4 to 7, the panel's own
    // buttons, with the two faces of the sound switch at 6 and 7.
    float Scale(size_t slot) { return ui->listStartScreenButtons[slot]->transform().localScale.x; }
    // Not a plain yes or no: with some sounds muted and others not, both AllMuted(true) and
    // AllMuted(false) are false.
    bool AllMuted(bool muted) {
        const auto& sounds = AudioController::instance->sound;
        return std::all_of(sounds.begin(), sounds.end(),
                           [&](const auto& s) { return s.source->mute == muted; });
    }
    // The text sits on the button's first child, not on the button itself.
    std::string Caption(const char* button) {
        GameObject* b = UIScreens::Find(button);
        return b->transform().GetChild(0)->gameObject()->GetComponent<Text>()->text();
    }

    // A press and release on the play area.
    void Tap() {
        // The press and the release are frames apart so that the game sees a finger down and then
        // lifted, and the ten frames after it let the car's target speed follow.
        Input::QueueDown({360, 640});
        Frames(2);
        Input::QueueUp({360, 640});
        Frames(10);
    }

    RecordingAndroidBridge& bridge = run.bridge();
    UIController* ui = nullptr;
    std::vector<std::string> logs, plays;
    int pulses = 0;
    bool quit = false;
};

TEST_F(SettingsPanel, OpensInHalfASecondAndTwoQuickTapsLeaveItOpen) {
    for (int taps : {1, 2}) {
        Load();
        ui->ButtonSetting();
        // With one tap, 12 + 17 = 29 frames is just short of the half second and 2 more pass it.
        // With two taps the panel is still closed at 29, and 20 more make 37 since the second tap,
        // enough even if that tap began the timeline again.
        Frames(12);
        if (taps == 2) ui->ButtonSetting();  // 0.2 s later: same direction
        Frames(17);
        EXPECT_FALSE(ui->isOpen) << taps;
        Frames(taps == 2 ? 20 : 2);
        EXPECT_TRUE(ui->isOpen) << taps;
        EXPECT_FLOAT_EQ(ui->pnSetting->transform().localScale.x, 1) << taps;
        for (size_t slot : {4, 5, 6, 7}) EXPECT_FLOAT_EQ(Scale(slot), 1) << slot;
    }
    // One click from the first pass and two from the second; the list is kept over both loads.
    EXPECT_EQ(std::count(plays.begin(), plays.end(), "click"), 3);
    ui->ButtonSetting();
    Frames(31);
    EXPECT_FALSE(ui->isOpen);
    EXPECT_FLOAT_EQ(ui->pnSetting->transform().localScale.x, 0);
    for (size_t slot : {4, 5, 6, 7}) EXPECT_FLOAT_EQ(Scale(slot), 0) << slot;
}

TEST_F(SettingsPanel, TheSoundSwitchMutesEverythingAtOnceAndSurvivesAReload) {
    Load();
    Frames(10);
    ASSERT_TRUE(AllMuted(false));
    // The name is that of the button showing while the sound is on, so pressing it mutes. The
    // stored value follows the same sense: 1 is muted, 0 is audible.
    ui->ButtonSoundOn();
    EXPECT_TRUE(AllMuted(true));  // the music already playing too
    EXPECT_EQ(store.GetInt("Sound"), 1);
    // The switch is two buttons in one place, and only the one for the current state is active.
    EXPECT_FALSE(ui->listStartScreenButtons[6]->activeSelf());
    EXPECT_TRUE(ui->listStartScreenButtons[7]->activeSelf());
    ui->ButtonRestart();
    Frames(2);
    // The restart has replaced the controller. The mute below can only come from the stored value,
    // as nothing has been pressed since.
    ui = UIController::instance.get();
    EXPECT_TRUE(AllMuted(true));
    ui->ButtonSoundOff();
    EXPECT_TRUE(AllMuted(false));
    EXPECT_EQ(store.GetInt("Sound"), 0);
}

TEST_F(SettingsPanel, VibrationOffStopsTheGaragesVibrationUntilSwitchedBack) {
    store.SetInt("Vibrate", 0);
    Load();
    // Choosing a car in the garage is what vibrates here; it reads the switch at each tap, so no
    // reload is needed.
    auto tapCar = [&] { ui->listCars[0]->GetComponent<ButtonChoosingCar>()->ButtonChoosing(); };
    // As with the sound, this is the button shown while vibration is on: it turns it off and
    // stores 1.
    ui->ButtonVibrateOn();
    EXPECT_FALSE(ui->isVibrate);
    EXPECT_EQ(store.GetInt("Vibrate"), 1);
    tapCar();
    EXPECT_EQ(pulses, 0);
    ui->ButtonVibrateOff();
    EXPECT_EQ(store.GetInt("Vibrate"), 0);
    tapCar();
    EXPECT_EQ(pulses, 1);
}

TEST_F(SettingsPanel, TheLanguageButtonFromAStored5KeepsEnglishThenSwitches) {
    store.SetInt("isFirstStart", 1);
    // A code outside the two languages, 0 and 1, shows as English.
    store.SetInt("languageCode", 5);
    Load();
    EXPECT_EQ(Localization::Of(engine.scene()).CurrentLanguage(), "English");
    const char* languages[] = {"English", "Vietnamese", "English"};
    // The first press turns 5 into 0 and the language stays English, the second gives 1 and
    // Vietnamese, the third 0 again: i % 2 is 0, 1, 0.
    for (int i = 0; i < 3; ++i) {
        ui->ButtonLanguage();
        EXPECT_EQ(Localization::Of(engine.scene()).CurrentLanguage(), languages[i]);
        EXPECT_EQ(store.GetInt("languageCode"), i % 2);
    }
}

TEST_F(SettingsPanel, RateAndLeaderboardGoThroughTheServicesWithoutAClick) {
    Load();
    // Drops the sounds of the scene's start, so that a click from either button would stand out.
    plays.clear();
    ui->ButtonRate();
    ui->ButtonLeaderBoard();
    EXPECT_TRUE(plays.empty());
    EXPECT_NE(std::find(logs.begin(), logs.end(), "TaviSDK: Rate"), logs.end());
    EXPECT_NE(std::find(logs.begin(), logs.end(), "TaviSDK: ShowLeaderboard"), logs.end());
}

TEST_F(SettingsPanel, TapToDriveIsOffByDefaultAndATapThenTogglesDrivingAndBraking) {
    Load();
    // Off is the default without being written: the key appears only once the button is pressed.
    EXPECT_FALSE(store.HasKey("TapToDrive"));
    EXPECT_EQ(Caption("ButtonTapToDrive"),
              Localization::Of(engine.scene()).GetTerm("TAP_TO_DRIVE_OFF"));
    ui->ButtonTapToDrive();
    EXPECT_EQ(store.GetInt("TapToDrive"), 1);
    EXPECT_EQ(Caption("ButtonTapToDrive"),
              Localization::Of(engine.scene()).GetTerm("TAP_TO_DRIVE_ON"));
    // The restart proves that the assist and its caption come back from the store.
    ui->ButtonRestart();
    Frames(60);  // past the blocking layer
    ui = UIController::instance.get();
    EXPECT_EQ(Caption("ButtonTapToDrive"),
              Localization::Of(engine.scene()).GetTerm("TAP_TO_DRIVE_ON"));

    // Fetched after the restart, which replaces the car along with the scene.
    PlayerMove* car = PlayerMove::instance.get();
    Tap();  // starts the level and drives, finger lifted
    ASSERT_EQ(GameController::instance->stateGame, GameController::PLAY);
    EXPECT_FLOAT_EQ(car->targetSpeed, PlayerMove::kCruiseSpeed);
    // Each further tap flips the speed: cruise to crawl here, and back to cruise with the next.
    Tap();
    EXPECT_FLOAT_EQ(car->targetSpeed, PlayerMove::kCrawlSpeed);
    Tap();
    EXPECT_FLOAT_EQ(car->targetSpeed, PlayerMove::kCruiseSpeed);
}

TEST_F(SettingsPanel, HoldingDrivesWhileTheAssistIsOff) {
    Load();
    Frames(60);
    PlayerMove* car = PlayerMove::instance.get();
    Input::QueueDown({360, 640});
    Frames(10);
    EXPECT_FLOAT_EQ(car->targetSpeed, PlayerMove::kCruiseSpeed);
    // Unlike with the assist, lifting the finger is itself the brake.
    Input::QueueUp({360, 640});
    Frames(2);
    EXPECT_FLOAT_EQ(car->targetSpeed, PlayerMove::kCrawlSpeed);
}

TEST_F(SettingsPanel, TheBackKeyClosesWhatIsOpenAndOnTheStartScreenLeaves) {
    Load();
    Frames(60);
    auto back = [this] {
        Input::QueueBack();
        Frames(1);
    };
    ui->ButtonShop();
    // Two screens are open, one over the other. Each press must close only the upper one, and the
    // 20 frames between let it finish closing.
    UIScreens::Show("Warning");
    Frames(20);
    back();
    Frames(20);
    EXPECT_FALSE(UIScreens::IsShown("Warning"));
    EXPECT_TRUE(UIScreens::IsShown("Shop"));
    back();
    Frames(20);
    EXPECT_FALSE(UIScreens::IsShown("Shop"));
    EXPECT_TRUE(UIScreens::IsShown("StartScreen"));
    ui->ButtonSetting();
    // isOpen turns true only at the end of the opening, so the key is pressed after the full half
    // second.
    Frames(31);
    back();
    Frames(31);
    EXPECT_FALSE(ui->isOpen);
    // Three presses so far have each closed something; only the next, with nothing left to close,
    // may quit.
    EXPECT_FALSE(quit);
    back();
    EXPECT_TRUE(quit);
}

TEST_F(SettingsPanel, TheBackKeyDuringPlayChangesNothing) {
    Load();
    Frames(60);
    // The finger stays down, so the level has started and the car is driving when the key arrives.
    Input::QueueDown({360, 640});
    Frames(10);
    Input::QueueBack();
    Frames(2);
    EXPECT_EQ(GameController::instance->stateGame, GameController::PLAY);
    EXPECT_FALSE(quit);
}

}  // namespace
