// The services attached to the real "Gameplay" scene with their desktop stand-ins: the
// simulated ad network and its overlay, the local leaderboard, the analytics events and the
// store and social pages.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RealContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/AppServices.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIScreens.h"
#include "services/AdsManager.h"
#include "services/ServiceFlags.h"
#include "services/TaviSDK.h"
#include "services/standins/LocalGameServices.h"
#include "services/standins/SimulatedAdNetwork.h"

namespace {

// Runs the real scene with a trace listener that sorts lines into logs, events, urls and shown, so
// a test reads what the services did from those lists, the store and the screens. Nothing is
// loaded in SetUp: a test changes its flags first and then calls Load.
class ServicesScene : public RealContentTest {
  protected:
    // Static because the constructor needs the options for the base class, before this object's
    // own members exist.
    static TestRun::Options WithServices() {
        TestRun::Options o = RealContent();
        o.ads = ServiceFlags::Ads::Fill;
        o.headless = true;
        return o;
    }
    ServicesScene() : RealContentTest(WithServices()) {}
    void SetUp() override {
        // Listening starts before any scene is loaded, so the lines written during start-up are
        // recorded too.
        engine.trace().AddListener([this](const std::string& kind, const nlohmann::json& line) {
            if (kind == "log") logs.push_back(line["text"]);
            if (kind == "analytics") events.push_back(line["event"]);
            if (kind == "url") urls.push_back(line["address"]);
            if (kind == "screen" && line["op"] == "show") shown.push_back(line["name"]);
        });
    }
    // With true, the consent answer is stored before the scene starts, so the question is already
    // settled. With false the key stays unset, as on a first start.
    void Load(bool consentGiven = true) {
        if (consentGiven) store.SetInt("AdConsent", 1);
        engine.LoadSceneNow("Gameplay");
        Frames(2);
    }
    TaviSDK& Sdk() { return *TaviSDK::instance; }
    // The argument is a point on the real clock, not a duration: RunUntilReal(5) runs no frame if
    // five seconds have already passed. Tests add realtimeSinceStartup() when they want a wait.
    // Game time would not do here, as it stands still under an advert and the loop would never
    // end.
    void RunUntilReal(double seconds) {
        while (Time::realtimeSinceStartup() < seconds) Frames(1);
    }
    // Compares whole lines, so a test must give the full text of the log line, not a part of it.
    bool Logged(const std::string& line) const {
        return std::count(logs.begin(), logs.end(), line) > 0;
    }
    long Count(const std::string& line) const { return std::count(logs.begin(), logs.end(), line); }
    // Calls the button's handlers directly, with no pointer input and no check that the button is
    // visible. Tests check Up first where that matters.
    static void Click(const std::string& name) {
        GameObject* o = UIScreens::Find(name);
        ASSERT_NE(o, nullptr) << name;
        for (auto& fn : o->GetComponent<Button>()->onClick) fn();
    }
    // An object that does not exist counts as down, and so does one whose parent is hidden.
    static bool Up(const std::string& name) {
        GameObject* o = UIScreens::Find(name);
        return o && o->activeInHierarchy();
    }

    // These grow for the whole test, across reloads too. A test clears one when only what follows
    // should count.
    std::vector<std::string> logs, events, urls, shown;
};

TEST_F(ServicesScene, TheFirstStartAsksForConsentBeforeTheNetworkStarts) {
    Load(false);
    EXPECT_TRUE(Up("AdConsent"));
    // Gives a network that did not wait for the answer the time to start and load a video.
    RunUntilReal(5);
    EXPECT_FALSE(Logged("AdsManager Inited"));
    EXPECT_FALSE(Sdk().IsVideoRewardReady());
    Click("ButtonConsentNotPersonalised");
    // The default of -1 tells a stored refusal, 0, from no answer at all.
    EXPECT_EQ(store.GetInt("AdConsent", -1), 0);
    EXPECT_TRUE(Logged("AdsManager Inited"));
    RunUntilReal(8);
    EXPECT_FALSE(Up("AdConsent"));
    EXPECT_TRUE(Sdk().IsVideoRewardReady());
}

TEST_F(ServicesScene, AnInterstitialCoversTheGameUntilItCloses) {
    Load();
    // An interstitial is held back for its first hundred seconds, as the end of this test shows
    // again after the close.
    RunUntilReal(100);
    logs.clear();
    float gameTime = Time::time();
    Sdk().ShowFullScreen();
    EXPECT_TRUE(Logged("showInterstitial"));
    EXPECT_TRUE(Up(SimulatedAdNetwork::kOverlay));
    EXPECT_EQ(events.back(), "ShowFullScreen");
    RunUntilReal(Time::realtimeSinceStartup() + 3);
    EXPECT_TRUE(Up(SimulatedAdNetwork::kOverlay));
    EXPECT_FLOAT_EQ(Time::time(), gameTime) << "game time stands still under an advert";
    // Unpausing would normally set the game clock going. Thirty frames are about half a second,
    // while the 0.02 allowed below covers little more than one frame of 1/60 s, so the advert has
    // to stop the clock again at once.
    engine.SetPaused(false);  // the window got its focus back
    Frames(30);
    EXPECT_NEAR(Time::time(), gameTime, 0.02) << "held again at once";
    // By now the advert has been up for about 3 + 0.5 + 2.1 = 5.6 real seconds. The run is
    // headless, so it closes with no click.
    RunUntilReal(Time::realtimeSinceStartup() + 2.1);
    EXPECT_FALSE(Up(SimulatedAdNetwork::kOverlay));
    EXPECT_TRUE(Logged("HandleOnInterstitialClosed event received"));
    Frames(2);
    EXPECT_GT(Time::time(), gameTime);
    // The next one is ready after its load, but waits its hundred seconds.
    RunUntilReal(Time::realtimeSinceStartup() + 2);
    logs.clear();
    Sdk().ShowFullScreen();
    EXPECT_TRUE(Logged("Not enought wait time"));
}

TEST_F(ServicesScene, ARewardedVideoPaysOnlyWhenPlayedToItsEnd) {
    // In a headless run the watch flag decides the answer; in a window the time watched before the
    // close button decides it.
    struct Case {
        const char* name;
        bool headless, watch;
        bool closeEarly;  // the close button, pressed in a window
        bool answer;
    };
    for (Case c : {Case{"headless watch", true, true, false, true},
                   Case{"headless skip", true, false, false, false},
                   Case{"closed early in the window", false, true, true, false},
                   Case{"watched in the window", false, true, false, true}}) {
        // The flags change between cases on one loaded scene: only the first pass finds no TaviSDK
        // and loads. The two seconds that follow let the next video load after the one just shown.
        run.SetHeadless(c.headless);
        run.SetWatchRewards(c.watch);
        if (!TaviSDK::instance) Load();
        RunUntilReal(Time::realtimeSinceStartup() + 2);
        ASSERT_TRUE(Sdk().IsVideoRewardReady()) << c.name;
        // A list rather than a bool, so that comparing it with a single element also proves the
        // callback ran exactly once.
        std::vector<bool> answers;
        Sdk().ShowVideoReward([&](bool ok) { answers.push_back(ok); });
        EXPECT_TRUE(Up(SimulatedAdNetwork::kOverlay)) << c.name;
        EXPECT_TRUE(Up(SimulatedAdNetwork::kCloseButton)) << c.name;
        if (c.closeEarly) {
            RunUntilReal(Time::realtimeSinceStartup() + 2);
            Click(SimulatedAdNetwork::kCloseButton);
        } else {
            // The extra 0.1 s steps past the end of the video. A headless run has closed the
            // overlay by then, while in a window it stays up, unanswered, until the click.
            RunUntilReal(Time::realtimeSinceStartup() + SimulatedAdNetwork::kVideoSeconds + 0.1);
            if (!c.headless) {
                EXPECT_TRUE(answers.empty()) << c.name << ": the player closes it";
                Click(SimulatedAdNetwork::kCloseButton);
            }
        }
        EXPECT_FALSE(Up(SimulatedAdNetwork::kOverlay)) << c.name;
        EXPECT_EQ(answers, std::vector<bool>{c.answer}) << c.name;
    }
}

TEST_F(ServicesScene, WithNoFillEveryVideoRequestIsAnsweredNo) {
    // Set before Load, so the requests made at start-up are already refused.
    run.SetAds(ServiceFlags::Ads::NoFill);
    Load();
    RunUntilReal(5);
    EXPECT_TRUE(Logged("HandleRewardBasedVideoFailedToLoad event received with message: No fill"));
    EXPECT_TRUE(Logged("HandleOnInterstitialFailedToLoad event received with message: No fill"));
    std::vector<bool> answers;
    Sdk().ShowVideoReward([&](bool ok) { answers.push_back(ok); });
    // No frame runs between the request and this check: the refusal comes within the call itself,
    // and no overlay is shown.
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(Up(SimulatedAdNetwork::kOverlay));
}

TEST_F(ServicesScene, AScoreBeforeSignInIsDroppedAndStartsNoSignIn) {
    Load();
    Sdk().ReportScore("HighScore", 3);
    // True in this line marks the silent sign-in at start-up, False one that a player asked for.
    // Reporting a score must add neither.
    EXPECT_EQ(Count("Start SignIn True"), 1) << "only the start-up one";
    EXPECT_FALSE(Logged("Start SignIn False"));
    RunUntilReal(2);
    EXPECT_TRUE(Logged("Google Sign-in failed...")) << "no player has signed in here yet";
    ASSERT_TRUE(LocalGameServices::instance);
    // The score was dropped, not kept back for a later sign-in.
    EXPECT_TRUE(LocalGameServices::instance->Best("", 10).empty());
}

TEST_F(ServicesScene, TheBoardSignsInAndOpensWithoutASecondPress) {
    Load();
    RunUntilReal(2);  // the silent start-up sign-in has failed
    // Cleared so that the sign-in lines checked below can only come from the press on the
    // leaderboard.
    logs.clear();
    Sdk().ShowLeaderboard();
    EXPECT_TRUE(Logged("Start SignIn False"));
    EXPECT_FALSE(Up(LocalGameServices::kScreen));
    RunUntilReal(Time::realtimeSinceStartup() + 1);
    EXPECT_TRUE(Logged("Google Signed in!"));
    EXPECT_TRUE(Logged("(Google) ShowLeaderboard"));
    EXPECT_TRUE(Up(LocalGameServices::kScreen));
    // Signing in by hand stores 0 here; the default of -1 would show that nothing was written.
    EXPECT_EQ(store.GetInt("GPSignInSilence", -1), 0);
    EXPECT_TRUE(Up("leaderboardEmpty"));
    Click("ButtonCloseLeaderboard");
    Frames(20);
    EXPECT_FALSE(Up(LocalGameServices::kScreen));

    // Signed in now: scores go to the board, the best first.
    for (int level : {3, 7, 5}) Sdk().ReportScore("HighScore", level);
    EXPECT_TRUE(Logged(std::string("(Google) ReportScore: ") +
                       TaviSDK::GamePlatform::leaderboard_top_score + " 7"));
    EXPECT_TRUE(Logged("(Google) Leaderboard update success: True"));
    Sdk().ShowLeaderboard();
    EXPECT_TRUE(Up(LocalGameServices::kScreen));
    // Reported as 3, 7, 5 and shown as 7, 5, 3. The fourth row object exists but its text is
    // empty.
    EXPECT_EQ(UIScreens::Find("leaderboardRow0")->GetComponent<Text>()->text(), "1.  Driver   7");
    EXPECT_EQ(UIScreens::Find("leaderboardRow2")->GetComponent<Text>()->text(), "3.  Driver   3");
    EXPECT_EQ(UIScreens::Find("leaderboardRow3")->GetComponent<Text>()->text(), "");
}

// Game after game, the board keeps its best ten and no more rows.
TEST_F(ServicesScene, TheBoardKeepsItsBestTenScoresOnly) {
    Load();
    Sdk().ShowLeaderboard();
    RunUntilReal(Time::realtimeSinceStartup() + 2);
    ASSERT_TRUE(Logged("Google Signed in!"));
    // Sixteen scores out of order: 1 to 15, with 1 twice. The best ten are 15 down to 6.
    for (int level : {4, 12, 1, 15, 9, 3, 14, 7, 11, 2, 13, 6, 10, 5, 8, 1})
        Sdk().ReportScore("HighScore", level);
    // Asks for a hundred rows, so a result of ten comes from what the board keeps and not from the
    // limit of the query.
    std::vector<LocalGameServices::Row> rows = LocalGameServices::instance->Best("", 100);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows.front().score, 15);
    EXPECT_EQ(rows.back().score, 6);
}

TEST_F(ServicesScene, LevelTrackingAndGameEventsReachAnalytics) {
    Load();
    // Drops the launch events, leaving only those of the calls below.
    events.clear();
    Sdk().TrackLevelStart(12);
    Sdk().TrackLevelCompleted(3);
    Sdk().TrackLevelFailed(4);
    // Both calls count, with a reason or with an empty one, and the events carry only the ordinal:
    // first, then second.
    Sdk().OnGameOver("crash");
    Sdk().OnGameOver("");
    Sdk().OnGameStart();
    EXPECT_EQ(events,
              (std::vector<std::string>{"level_start_12", "level_completed_3", "level_failed_4",
                                        "firstGameOver", "secondGameOver", "firstGameStart"}));
    EXPECT_EQ(store.GetInt("gameOverCount"), 2);
}

TEST_F(ServicesScene, PagesOpenThroughTheUrlService) {
    Load();
    Sdk().Share();
    Sdk().Like();
    Sdk().Rate();
    ASSERT_EQ(urls.size(), 3u);
    // Share and Like open the same page; Rate has one of its own.
    EXPECT_EQ(urls[0], urls[1]);
    EXPECT_NE(urls[2], urls[0]);
    EXPECT_TRUE(AppServices::IsWebAddress(urls[2]));
    EXPECT_FALSE(Logged("TaviSDK: Rate Error"));
}

TEST_F(ServicesScene, TheBackKeyClosesServicesScreensFirst) {
    run.SetHeadless(false);  // adverts wait for the player
    Load(false);
    int quits = 0;
    // A second listener beside the fixture's, which does not record quits. The count must stay 0
    // through four presses of the key and reach exactly 1 on the fifth.
    engine.trace().AddListener([&](const std::string& kind, const nlohmann::json&) {
        if (kind == "quit") ++quits;
    });
    auto back = [this] {
        Input::QueueBack();
        Frames(2);
    };
    // A first start must answer the consent question.
    back();
    EXPECT_TRUE(Up("AdConsent"));
    Click("ButtonConsentPersonalised");
    Frames(20);

    // The board closes; the start screen stays.
    RunUntilReal(Time::realtimeSinceStartup() + 2);
    Sdk().ShowLeaderboard();
    RunUntilReal(Time::realtimeSinceStartup() + 1);
    ASSERT_TRUE(Up(LocalGameServices::kScreen));
    back();
    Frames(20);
    EXPECT_FALSE(Up(LocalGameServices::kScreen));

    // An interstitial swallows the key until it may be closed, then closes.
    RunUntilReal(100);
    Sdk().ShowFullScreen();
    ASSERT_TRUE(Up(SimulatedAdNetwork::kOverlay));
    back();
    EXPECT_TRUE(Up(SimulatedAdNetwork::kOverlay));
    // The first press came too early and was swallowed. It is not remembered, so a second one is
    // needed once the advert may be closed.
    RunUntilReal(Time::realtimeSinceStartup() + SimulatedAdNetwork::kInterstitialSeconds);
    back();
    EXPECT_FALSE(Up(SimulatedAdNetwork::kOverlay));
    EXPECT_EQ(quits, 0);

    // With nothing of ours up, the game's own handling leaves from the start screen.
    back();
    EXPECT_EQ(quits, 1);
}

TEST_F(ServicesScene, AReloadKeepsTheServicesOfTheFirstLoad) {
    Load();
    RunUntilReal(2);
    // Raw pointers kept from before the reload: equal addresses afterwards mean the same objects
    // lived on and were not built again.
    AdsManager* ads = AdsManager::instance.get();
    auto* impl = Sdk().taviObj;
    events.clear();
    engine.LoadScene("Gameplay");
    Frames(5);
    EXPECT_EQ(AdsManager::instance.get(), ads);
    EXPECT_EQ(Sdk().taviObj, impl);
    EXPECT_TRUE(events.empty()) << "no second launch is counted";
    // The logs were not cleared, so one line here covers both loads.
    EXPECT_EQ(Count("AdsManager Inited"), 1);
    EXPECT_EQ(Count("TaviSDKV1:Init"), 1);
    EXPECT_EQ(store.GetInt("openApp"), 1);
    EXPECT_TRUE(Sdk().IsVideoRewardReady());
}

TEST_F(ServicesScene, AnalyticsThatCannotStartSendNothing) {
    // /dev/null is not a directory, so creating a folder under it fails for any user, root
    // included. It must be set before Load, when analytics starts.
    run.SetDataDir("/dev/null/farelane");  // no folder can be made there
    Load();
    Frames(5);
    EXPECT_TRUE(Logged("Could not resolve all analytics dependencies: UnavailablePermission"));
    Sdk().TrackLevelStart(1);
    Sdk().OnGameStart();
    EXPECT_TRUE(events.empty());
    // A launch that analytics could not record is not counted in the store either, unlike the game
    // start below.
    EXPECT_FALSE(store.HasKey("openApp"));
    EXPECT_EQ(store.GetInt("gameStartCount"), 1) << "the start is counted all the same";
}

}  // namespace
