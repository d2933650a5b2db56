// The advertising manager against a network whose every event the test raises by hand:
// interstitial pacing, the one answer per rewarded-video request, and the handlers.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "TestRun.h"
#include "engine/content/ContentDb.h"
#include "engine/core/Time.h"
#include "engine/loop/Engine.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/PrefStore.h"
#include "services/AdsManager.h"
#include "services/MainThreadQueue.h"
#include "services/sdk/AdNetwork.h"

namespace {

// An interstitial that becomes loaded only when a test sets the flag. Its counters belong to the
// network, so the counts remain readable after the advert itself is freed.
struct FakeInterstitial : InterstitialAd {
    FakeInterstitial(int* shows, int* destroys) : shows(shows), destroys(destroys) {}
    void LoadAd(const AdRequest& r) override { request = r, ++loads; }
    bool IsLoaded() const override { return loaded; }
    void Show() override { ++*shows; }
    // Counted by the network: the manager may free the advert right after.
    void Destroy() override { ++*destroys; }
    int* shows;
    int* destroys;
    AdRequest request;
    int loads = 0;
    bool loaded = false;
};

// IsLoaded stays false here, so a test makes a video ready by raising the loaded event.
struct FakeVideo : RewardBasedVideoAd {
    void LoadAd(const AdRequest&, const std::string& unit) override { ++loads, lastUnit = unit; }
    bool IsLoaded() const override { return false; }
    void Show() override { ++shows; }
    int loads = 0;
    int shows = 0;
    std::string lastUnit;
};

// Hands out the fakes and keeps the totals the tests compare. There is one video object for the
// network's whole life, whereas each interstitial is a new object.
struct FakeNetwork : AdNetwork {
    void Initialize(const std::string& id) override { appId = id; }
    std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string&) override {
        auto ad = std::make_unique<FakeInterstitial>(&interstitialShows, &interstitialsDestroyed);
        // A borrowed pointer: ownership goes to the caller on return. It follows the newest
        // interstitial, so tests read it again after anything that makes a new one.
        last = ad.get();
        ++interstitialsMade;
        return ad;
    }
    std::unique_ptr<BannerView> CreateBanner(const std::string&) override { return nullptr; }
    RewardBasedVideoAd& RewardBasedVideo() override { return video; }
    std::string appId;
    FakeInterstitial* last = nullptr;
    int interstitialsMade = 0;
    int interstitialShows = 0;
    int interstitialsDestroyed = 0;
    FakeVideo video;
};

// A scene of one advertising manager, with the network above installed.
void LoadAdsScene(TestRun& run, ContentDb& db, FakeNetwork& network) {
    // The consent answer is stored before the scene loads, so the manager does not have to wait
    // for one; 0 means adverts that are not personalised.
    run.store().SetInt("AdConsent", 0);
    run.InstallAdNetwork(&network);
    // The scene gives no banner id, which the banner test relies on, and a separate iOS video id,
    // which shows whether the Android set was picked.
    db.AddFile("scenes/Ads.json", R"({"version":1,"name":"Ads","objects":[{"name":"Ads",
      "components":[{"type":"AdsManager","AndroidAppId":"app","AndroidFullscreenAdsId":"full",
      "AndroidVideoAdsId":"video","IOSVideoAdsId":"ios-video","useVideoReward":true,
      "testDeviceId":"0123456789ABCDEF0123456789ABCDEF"}]}]})");
    run.engine().SetContent(&db);
    run.engine().LoadSceneNow("Ads");
    run.engine().Frame(1.0 / 60);
}

class AdsManagerTest : public testing::Test {
  protected:
    void SetUp() override {
        // Listening starts before the scene loads, so that start-up lines such as "AdsManager
        // Inited" are caught.
        engine.trace().AddListener([this](const std::string& kind, const nlohmann::json& line) {
            if (kind == "log") logs.push_back(line["text"]);
        });
        LoadAdsScene(run, db, network);
    }
    AdsManager& Ads() { return *AdsManager::instance; }
    // Takes a point on the run's clock, not a duration: RunUntil(150) after RunUntil(100) adds
    // about 50 seconds. It stops on the first frame at or past that point.
    void RunUntil(double realSeconds) {
        while (Time::realtimeSinceStartup() < realSeconds) engine.Frame(1.0 / 60);
    }
    bool Logged(const std::string& line) const {
        return std::find(logs.begin(), logs.end(), line) != logs.end();
    }
    // A request whose answers are counted.
    _F::Void<bool> Counted(std::vector<bool>* answers) {
        // Only the pointer is captured, so the vector must outlive the request.
        return [answers](bool ok) { answers->push_back(ok); };
    }

    FakeNetwork network;  // outlives the run: the manager's last hooks may reach it
    TestRun run;
    // These references point into run, so they must stay declared after it.
    PrefStore& store = run.store();
    Engine& engine = run.engine();
    ContentDb db;
    std::vector<std::string> logs;
};

TEST_F(AdsManagerTest, StartsWithTheAndroidSetAndLoadsBothKinds) {
    ASSERT_TRUE(AdsManager::instance);
    EXPECT_EQ(network.appId, "app");
    ASSERT_NE(network.last, nullptr);
    EXPECT_EQ(network.last->loads, 1);
    EXPECT_EQ(network.last->request.testDevice, "0123456789ABCDEF0123456789ABCDEF");
    // Follows from the stored consent of 0.
    EXPECT_FALSE(network.last->request.personalised);
    EXPECT_EQ(network.video.loads, 1);
    EXPECT_EQ(network.video.lastUnit, "video");
    EXPECT_TRUE(Logged("AdsManager Inited"));
}

TEST_F(AdsManagerTest, InterstitialsWaitAHundredSecondsOfRealTime) {
    // The advert is ready from the start, so the refusal at 99.9 seconds can only come from the
    // pacing.
    network.last->loaded = true;
    RunUntil(99.9);
    Ads().showInterstitial();
    EXPECT_TRUE(Logged("Not enought wait time"));
    EXPECT_EQ(network.interstitialShows, 0);

    RunUntil(100.0);
    logs.clear();
    Ads().showInterstitial();
    EXPECT_EQ(network.interstitialShows, 1);
    EXPECT_EQ(logs, std::vector<std::string>{"showInterstitial"});
    // The clock moves in steps of 1/60 second (about 0.017), so the showing may fall up to one
    // frame after 100.
    EXPECT_NEAR(Ads().lastShowInterstitial, 100.0, 0.02);

    // The next one waits a hundred seconds from this showing.
    RunUntil(150);
    logs.clear();
    Ads().showInterstitial();
    // Only about 50 seconds have passed since the showing near 100.
    EXPECT_EQ(logs, std::vector<std::string>{"Not enought wait time"});
}

// The pacing is the run's: a second run in the same process shows its first interstitial a
// hundred seconds after its own start, whatever the first run showed.
TEST(AdsManagerRuns, ASecondRunPacesFromItsOwnStart) {
    for (int n = 0; n < 2; ++n) {
        // Declared first and so destroyed last, which lets the manager still reach the network
        // while the run shuts down.
        FakeNetwork network;
        TestRun run;
        ContentDb db;
        LoadAdsScene(run, db, network);
        ASSERT_NE(network.last, nullptr);
        network.last->loaded = true;
        while (Time::realtimeSinceStartup() < 100.0) run.engine().Frame(1.0 / 60);
        AdsManager::instance->showInterstitial();
        EXPECT_EQ(network.interstitialShows, 1) << "run " << n;
        // Each run has a new video object, so the second manager must attach its handlers again.
        EXPECT_TRUE(network.video.events.loaded) << "run " << n << ": the video's handlers";
    }
}

TEST_F(AdsManagerTest, AnInterstitialNotLoadedIsMadeAgain) {
    // Past the hundred-second wait, so the missing load is the only thing left to stop the
    // showing.
    RunUntil(120);
    logs.clear();
    Ads().showInterstitial();
    EXPECT_EQ(logs, std::vector<std::string>{"Interstitial not ready"});
    EXPECT_EQ(network.interstitialsDestroyed, 1) << "the advert that never loaded is let go";
    EXPECT_EQ(network.interstitialsMade, 2);
    // last now points at the replacement, which has had one load request of its own.
    EXPECT_EQ(network.last->loads, 1);
    EXPECT_EQ(Ads().lastShowInterstitial, 0) << "a failed showing does not count";
}

TEST_F(AdsManagerTest, AWatchedVideoHoldsInterstitialsOffForAHundredSeconds) {
    network.video.events.loaded();
    RunUntil(150);
    Ads().showVideoReward([](bool) {});
    EXPECT_EQ(network.video.shows, 1);
    // The video is shown and closed at about 150 seconds, so interstitials stay blocked until
    // about 250: refused at 249.9, shown at 250.1. No reward event is raised, so the hold does not
    // depend on one.
    network.video.events.closed();
    network.last->loaded = true;
    RunUntil(249.9);
    Ads().showInterstitial();
    EXPECT_EQ(network.interstitialShows, 0);
    RunUntil(250.1);
    Ads().showInterstitial();
    EXPECT_EQ(network.interstitialShows, 1);
}

TEST_F(AdsManagerTest, NoVideoAnswersFalseOnceAndALaterFailureDoesNotAnswerAgain) {
    std::vector<bool> answers;
    // No loaded event has been raised, so the request is answered within the call.
    Ads().showVideoReward(Counted(&answers));
    EXPECT_TRUE(Logged("showVideoReward False"));
    EXPECT_EQ(answers, std::vector<bool>{false});
    network.video.events.failedToLoad("No fill");
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_TRUE(Logged("HandleRewardBasedVideoFailedToLoad event received with message: No fill"));
    // One load at start-up plus one after the failure.
    EXPECT_EQ(network.video.loads, 2) << "a failure asks for the next video at once";
}

TEST_F(AdsManagerTest, EachShowingAnswersByWhetherTheRewardCame) {
    struct Case {
        const char* name;
        bool rewardEvent;
        bool answer;
    };
    // All three cases run on the same manager, so a reward left over from the first would wrongly
    // turn the second answer true.
    for (Case c : {Case{"watched", true, true}, Case{"closed early", false, false},
                   Case{"watched again", true, true}}) {
        network.video.events.loaded();
        ASSERT_TRUE(Ads().isVideoRewardReady()) << c.name;
        std::vector<bool> answers;
        Ads().showVideoReward(Counted(&answers));
        network.video.events.opening();
        network.video.events.started();
        if (c.rewardEvent) network.video.events.rewarded("coins", 1);
        network.video.events.closed();
        EXPECT_EQ(answers, std::vector<bool>{c.answer}) << c.name;
        // Closing uses the video up, so each case has to raise loaded again.
        EXPECT_FALSE(Ads().isVideoRewardReady()) << c.name;
    }
    EXPECT_TRUE(Logged("HandleRewardBasedVideoRewarded event received for 1 coins"));
    // One load at start-up plus one for each of the three closings.
    EXPECT_EQ(network.video.loads, 4) << "each closing asks for the next video";
}

TEST_F(AdsManagerTest, OfTwoRequestsOnlyTheSecondIsAnswered) {
    network.video.events.loaded();
    std::vector<bool> first, second;
    Ads().showVideoReward(Counted(&first));
    // The second request replaces the waiting callback of the first before any closing event
    // arrives.
    Ads().showVideoReward(Counted(&second));
    network.video.events.rewarded("coins", 1);
    network.video.events.closed();
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, std::vector<bool>{true});
}

TEST_F(AdsManagerTest, AFailureWithNothingWaitingOnlyLogsAndReloads) {
    network.video.events.loaded();
    logs.clear();
    network.video.events.failedToLoad("timeout");
    // Comparing the whole list also proves that no other line was logged.
    EXPECT_EQ(logs, std::vector<std::string>{
                        "HandleRewardBasedVideoFailedToLoad event received with message: timeout"});
    EXPECT_FALSE(Ads().isVideoRewardReady());
    EXPECT_EQ(network.video.loads, 2);
}

TEST_F(AdsManagerTest, NoBannerIdMeansNoBannerLine) {
    logs.clear();
    Ads().showBanner(false);
    Ads().showBanner(true);
    EXPECT_TRUE(logs.empty());
}

TEST_F(AdsManagerTest, AfterManyClosingsEachEventRunsItsHandlerOnce) {
    for (int i = 0; i < 20; ++i) {
        network.video.events.loaded();
        Ads().showVideoReward([](bool) {});
        network.video.events.closed();
        // last is read afresh on each pass because every closing replaces the interstitial.
        network.last->events.closed();  // a fresh interstitial each time
    }
    logs.clear();
    network.video.events.loaded();
    network.last->events.loaded();
    // A handler attached again on each reload would log its line several times and break this
    // exact match.
    EXPECT_EQ(logs, (std::vector<std::string>{"HandleRewardBasedVideoLoaded event received",
                                              "HandleOnInterstitialLoaded event received"}));
}

TEST_F(AdsManagerTest, EventsFromAnotherThreadRunOnTheNextFrame) {
    std::thread sdk([] {
        MainThreadQueue::Post([] {
            // The manager is looked up when the job runs, since it may be gone by then.
            if (AdsManager::instance) AdsManager::instance->HandleRewardBasedVideoLoaded();
        });
    });
    // Joining first guarantees that the event is already queued, so the check below shows it was
    // held back and not merely late.
    sdk.join();
    EXPECT_FALSE(Ads().isVideoRewardReady()) << "not on the SDK's thread";
    // Running a frame on the main thread is what carries out the queued job.
    engine.Frame(1.0 / 60);
    EXPECT_TRUE(Ads().isVideoRewardReady());
}

}  // namespace
