// The rewarded-video offers on the real scene: what each answer of the video does, and that
// without a services implementation the buttons only sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RealContent.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/AppServices.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIScreens.h"
#include "gameplay/GameController.h"
#include "gameplay/LevelController.h"
#include "gameplay/PlayerController.h"
#include "menus/UIController.h"
#include "services/AdsManager.h"
#include "services/ServiceFlags.h"
#include "services/TaviSDK.h"

namespace {

// Checks what each answer of a rewarded video does to the money, the level and the scene. Most
// tests pass the answer straight to the static On...Video handlers; the derived fixture goes
// through the buttons and a simulated ad network. Load() prepares the store, loads the scene and
// clears the records, so sounds and logs hold only what happens after it.
class VideoOffers : public RealContentTest {
  protected:
    using RealContentTest::RealContentTest;
    void SetUp() override {
        engine.trace().AddListener([this](const std::string& kind, const nlohmann::json& l) {
            // Not every trace line has these fields, so value() with a default is used to read
            // them.
            std::string op = l.value("op", "");
            if (kind == "sound" && (op == "play" || op == "stop"))
                sounds.push_back(op + " " + l.value("name", ""));
            if (kind == "log") logs.push_back(l.value("text", ""));
        });
    }
    void Load(int level, int money, int sumMoney) {
        store.SetInt("IsGameStartedFirstTime", 1);
        store.SetInt("Level", level);
        store.SetInt("Money", money);
        engine.LoadSceneNow("Gameplay");
        Frames(1);
        // Set only after the frame, because loading a level starts its earnings from 0 and would
        // wipe an earlier value.
        store.SetInt("SumMoney", sumMoney);  // the level's earnings so far
        sounds.clear();
        logs.clear();
    }
    bool Logged(const std::string& line) const {
        return std::find(logs.begin(), logs.end(), line) != logs.end();
    }
    std::vector<std::string> sounds, logs;
};

TEST_F(VideoOffers, DoubleMoneyAddsTheLevelsEarningsOnceAndAdvancesBelowTheLastLevel) {
    // 51 entries: level 50 is the last.
    struct Case {
        int level;
        bool watched;
        // With 100 stored and 40 earned, a watched video gives 140 and a skipped one leaves 100.
        // The level advances either way, except at 50, where it stays.
        int money, nextLevel;
    } cases[] = {{2, true, 140, 3}, {2, false, 100, 3}, {50, true, 140, 50}, {50, false, 100, 50}};
    for (const Case& c : cases) {
        Load(c.level, 100, 40);
        ASSERT_EQ(LevelController::instance->listLevels.size(), 51u);
        int loads = engine.sceneLoads();
        UIController::OnDoubleMoneyVideo(c.watched);
        // Comes before the frame that reloads, when the earnings could still be paid twice: a
        // second payment would make 180.
        UIController::OnDoubleMoneyVideo(c.watched);  // a late second answer changes nothing
        Frames(1);
        EXPECT_EQ(store.GetInt("Money"), c.money) << c.level << " " << c.watched;
        EXPECT_EQ(store.GetInt("Level"), c.nextLevel) << c.level << " " << c.watched;
        EXPECT_EQ(engine.sceneLoads(), loads + 1);
    }
    EXPECT_EQ(store.GetInt("SumMoney"), 0);
}

TEST_F(VideoOffers, TheShopVideoAddsExactly100AndShowsItAtOnce) {
    Load(1, 250, 0);
    UIController* ui = UIController::instance.get();
    ui->ButtonShop();
    // Gives 250 + 100. The shop is open, and its text is checked without running a frame, so the
    // handler has to refresh it.
    UIController::OnShopVideo(true);
    EXPECT_EQ(store.GetInt("Money"), 350);
    EXPECT_EQ(ui->moneyShopText->text(), "350");
    EXPECT_EQ(ui->changingMoneyText->text(), "+100");
    UIController::OnShopVideo(false);
    EXPECT_EQ(store.GetInt("Money"), 350);
    EXPECT_TRUE(Logged("NO VIDEO REWARD!!"));
}

TEST_F(VideoOffers, AContinueNotWatchedRestartsTheLevelKeepingThePaidFares) {
    Load(3, 180, 60);
    int loads = engine.sceneLoads();
    // Only the level's own 60 is dropped; the 180 already in Money stays.
    UIController::OnContinueVideo(false);
    Frames(1);
    EXPECT_EQ(engine.sceneLoads(), loads + 1);
    EXPECT_EQ(store.GetInt("SumMoney"), 0);
    EXPECT_EQ(store.GetInt("Money"), 180);
    EXPECT_EQ(store.GetInt("Level"), 3);
}

TEST_F(VideoOffers, AWatchedContinueResumesTheCrashedLevel) {
    Load(1, 0, 0);
    // The scene ignores touches for a moment after loading, so the press has to wait.
    Frames(60);
    Input::QueueDown({360, 640});
    Frames(30);
    PlayerController* car = PlayerController::instance.get();
    GameObject* hit = engine.scene().CreateObject("ObstacleCar");
    hit->tag = "Obstacle";
    // Placed on the car before the collider is added, so the box first exists where the two
    // overlap and the crash does not depend on the traffic.
    hit->transform().SetPosition(car->transform().position());
    hit->AddComponent<BoxCollider2D>()->size = {1, 1};
    Frames(90);
    // The answer is meant for a crashed level, so the test goes no further if the crash did not
    // happen.
    ASSERT_EQ(GameController::instance->stateGame, GameController::GAMEOVER);
    int loads = engine.sceneLoads();
    UIController::OnContinueVideo(true);
    Frames(20);
    EXPECT_TRUE(UIScreens::IsShown("TapToContinue"));
    // The same number of loads shows that the level went on in place and was not restarted.
    EXPECT_EQ(engine.sceneLoads(), loads);
}

// With no services implementation the facade never answers: the buttons only sound.
TEST_F(VideoOffers, WithoutServicesTheButtonsOnlySound) {
    Load(2, 100, 40);
    UIController* ui = UIController::instance.get();
    int loads = engine.sceneLoads();
    ui->ButtonContinue();
    ui->VideoRewardDoubleMoney();
    ui->ButtonVideoRewardShop();
    Frames(30);
    // The exact list also rules out any further sound during the 30 frames.
    EXPECT_EQ(sounds, (std::vector<std::string>{"play click", "stop timing", "play click"}));
    EXPECT_EQ(engine.sceneLoads(), loads);
    EXPECT_EQ(store.GetInt("Money"), 100);
    EXPECT_EQ(store.GetInt("SumMoney"), 40);
    EXPECT_EQ(store.GetInt("Level"), 2);
    // Each of the three buttons did ask for a video; it is the answer that never comes.
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "TaviSDK: ShowVideoReward"), 3);
}

// The same offers through the facade and the simulated ad network, headless: a video watched
// to its end pays, a skipped one does not.
class VideoOffersWithAds : public VideoOffers {
  protected:
    // Static, because its result is passed to the base constructor, before this object exists.
    static TestRun::Options WithAdverts() {
        TestRun::Options o = RealContent();
        o.ads = ServiceFlags::Ads::Fill;
        o.headless = true;
        return o;
    }
    VideoOffersWithAds() : VideoOffers(WithAdverts()) {}
    void SetUp() override {
        VideoOffers::SetUp();
        store.SetInt("AdConsent", 1);
    }
    // Until a video is ready, then until the one asked for has closed (or a reload came).
    void WatchThrough() {
        // The 12 s are an upper limit, so a video that never closes makes a check fail and does
        // not hang the test. A reload ends the wait early.
        double until = Time::realtimeSinceStartup() + 12;
        int loads = engine.sceneLoads();
        while (Time::realtimeSinceStartup() < until && engine.sceneLoads() == loads) Frames(1);
        Frames(1);
    }
};

TEST_F(VideoOffersWithAds, DoubleRewardAndTheShopVideoPayOnlyForAWatchedVideo) {
    for (bool watch : {true, false}) {
        // Decides how the simulated viewer behaves for both videos of this pass.
        run.SetWatchRewards(watch);
        Load(2, 100, 40);
        // Gives the ad network 3 s to get a video ready; the check below confirms it before the
        // button is pressed.
        double ready = Time::realtimeSinceStartup() + 3;
        while (Time::realtimeSinceStartup() < ready) Frames(1);
        ASSERT_TRUE(TaviSDK::instance->IsVideoRewardReady());
        UIController::instance->VideoRewardDoubleMoney();
        WatchThrough();
        EXPECT_EQ(store.GetInt("Money"), watch ? 140 : 100) << watch;
        // The level advances in both passes: the video decides only about the money.
        EXPECT_EQ(store.GetInt("Level"), 3) << watch;

        ready = Time::realtimeSinceStartup() + 3;
        while (Time::realtimeSinceStartup() < ready) Frames(1);
        ASSERT_TRUE(TaviSDK::instance->IsVideoRewardReady());
        // Fetched after the reload that the first video caused.
        UIController* ui = UIController::instance.get();
        ui->ButtonShop();
        ui->ButtonVideoRewardShop();
        // The shop video causes no reload, so WatchThrough would wait for its full limit; a fixed
        // 8 s is used here.
        double end = Time::realtimeSinceStartup() + 8;
        while (Time::realtimeSinceStartup() < end) Frames(1);
        // The watched pass adds 100 to the 140 from before. In the other pass neither video paid,
        // so the 100 set by Load is unchanged.
        EXPECT_EQ(store.GetInt("Money"), watch ? 240 : 100) << watch;
        EXPECT_EQ(ui->moneyShopText->text(), watch ? "240" : "100") << watch;
        EXPECT_EQ(Logged("NO VIDEO REWARD!!"), !watch);
    }
}

}  // namespace
