// The two leaderboard back-ends against platforms the test answers by hand: sign-in rules, the
// silent start-up, score reports and the board's opening.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestRun.h"
#include "engine/platform/Trace.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/PrefStore.h"
#include "services/AndroidLeaderboard.h"
#include "services/IosLeaderboard.h"
#include "services/sdk/GameServicesSdk.h"
#include "services/sdk/SocialPlatform.h"

namespace {

// Both platforms in one: sign-ins wait until the test answers them.
struct FakePlatform : GameServicesSdk, SocialPlatform {
    void SetDebugLogEnabled(bool) override {}
    void InitializeInstance(const ClientConfiguration&) override { ++configured; }
    void Activate() override {}
    bool IsAuthenticated() const override { return signedIn; }
    // Keeps the callback instead of calling it, so a test can look at the state between the
    // question and the answer. A second request before Answer replaces the first callback, but
    // both are recorded in silentAsks.
    void Authenticate(std::function<void(bool)> done, bool silent) override {
        pending = std::move(done);
        silentAsks.push_back(silent);
    }
    // Unlike sign-in, a report is answered at once, with the value of accept. It is recorded as
    // the id and the score, such as "board-1 9", and a null callback is allowed.
    void ReportScore(std::int64_t score, const std::string& id,
                     std::function<void(bool)> done) override {
        reports.push_back(id + " " + std::to_string(score));
        if (done) done(accept);
    }
    void SetDefaultLeaderboardForUI(const std::string& id) override { defaultBoard = id; }
    void ShowLeaderboardUI() override { ++boardsShown; }
    LocalUser localUser() const override { return {signedIn, "Ann", "id-7", false}; }
    // This interface has no silent flag, so the request is recorded as false. The size of
    // silentAsks thus counts sign-in requests of both platforms.
    void AuthenticateLocalUser(std::function<void(bool)> done) override {
        pending = std::move(done);
        silentAsks.push_back(false);
    }
    void Answer(bool ok) {
        // The state changes before the callback runs, so code in the callback that asks
        // IsAuthenticated already sees the new answer. A refusal leaves signedIn as it was.
        if (ok) signedIn = true;
        // The callback is taken out and pending is cleared before the call. If the callback asks
        // for another sign-in, its new request then stays in pending instead of being wiped
        // afterwards.
        auto done = std::move(pending);
        pending = nullptr;
        if (done) done(ok);
    }

    bool signedIn = false;
    bool accept = true;
    int configured = 0;
    int boardsShown = 0;
    std::string defaultBoard;
    std::vector<bool> silentAsks;
    std::vector<std::string> reports;
    std::function<void(bool)> pending;
};

class LeaderboardBackend : public testing::Test {
  protected:
    void SetUp() override {
        // One object plays both roles, so the same counters serve the Android and the iOS tests.
        run.InstallGameServices(&platform, &platform);
        trace.AddListener([this](const std::string& kind, const nlohmann::json& line) {
            if (kind == "log") logs.push_back(line["text"]);
        });
    }
    TestRun run;
    // Refers to the store inside run, so run has to be declared before it: members are initialized
    // in the order of declaration.
    PrefStore& store = run.store();
    FakePlatform platform;
    Trace trace;
    std::vector<std::string> logs;
};

TEST_F(LeaderboardBackend, AndroidStartsWithASilentSignInWhoseFailureShowsNothing) {
    AndroidLeaderboard board;
    int called = 0;
    board.Init([&] { ++called; });
    EXPECT_TRUE(board.IsInited());
    EXPECT_EQ(platform.configured, 1);
    EXPECT_EQ(platform.silentAsks, std::vector<bool>{true});
    // The refusal reaches the log only; the callback given to Init is not called.
    platform.Answer(false);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(logs, (std::vector<std::string>{"Start SignIn True", "Google Sign-in failed..."}));
}

TEST_F(LeaderboardBackend, AndroidSignInWhileSignedInCallsNothing) {
    AndroidLeaderboard board;
    platform.signedIn = true;
    int called = 0;
    // Being signed in already ends the call early: no request goes out, and the callback stays
    // uncalled too.
    board.SignIn([&] { ++called; }, false);
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(platform.silentAsks.empty());
}

TEST_F(LeaderboardBackend, AndroidReportsOnlyWhileSignedIn) {
    AndroidLeaderboard board;
    board.ReportScore("board-1", 4, nullptr);
    EXPECT_TRUE(platform.reports.empty());
    // The id is remembered even though nothing was sent. Opening the board later depends on it.
    EXPECT_EQ(board.lastLeaderboardId, "board-1");
    EXPECT_EQ(logs, std::vector<std::string>{"(Google) ReportScore: board-1 4"});
    EXPECT_TRUE(platform.silentAsks.empty()) << "no sign-in for a score";

    platform.signedIn = true;
    struct Case {
        bool accept;
        const char* line;
        int calls;
    };
    // A report that the platform turns down is still logged, but only an accepted one calls the
    // caller back.
    for (Case c : {Case{true, "(Google) Leaderboard update success: True", 1},
                   Case{false, "(Google) Leaderboard update success: False", 0}}) {
        platform.accept = c.accept;
        logs.clear();
        int called = 0;
        board.ReportScore("board-1", 9, [&] { ++called; });
        EXPECT_EQ(logs.back(), c.line);
        EXPECT_EQ(called, c.calls);
    }
}

TEST_F(LeaderboardBackend, AndroidOpensTheBoardAfterAnInteractiveSignIn) {
    AndroidLeaderboard board;
    // Made while signed out, this report sends nothing; it is here to set the board id that must
    // come up as the default once the sign-in succeeds.
    board.ReportScore("board-1", 4, nullptr);
    board.ShowLeaderboard();
    // The fallback of -1 tells a missing key apart from the 0 that ShowLeaderboard has to store.
    EXPECT_EQ(store.GetInt("GPSignInSilence", -1), 0);
    EXPECT_FALSE(board.silence);
    EXPECT_EQ(platform.silentAsks, std::vector<bool>{false});
    // The board waits for the answer. Showing it is the work of the sign-in callback, so it
    // appears only after Answer(true).
    EXPECT_EQ(platform.boardsShown, 0);
    platform.Answer(true);
    EXPECT_EQ(platform.boardsShown, 1);
    EXPECT_EQ(platform.defaultBoard, "board-1");
    EXPECT_EQ(logs.back(), "(Google) ShowLeaderboard");
}

TEST_F(LeaderboardBackend, IosInitWithoutACallbackNeverSignsIn) {
    IosLeaderboard board;
    board.Init(nullptr);
    EXPECT_TRUE(board.IsInited());
    EXPECT_TRUE(platform.silentAsks.empty());
    EXPECT_EQ(logs, (std::vector<std::string>{"IosLeaderboard:Init", "SignIn : False"}));

    int called = 0;
    // A second Init on the same board, now with a callback, does ask for a sign-in, although the
    // board already counts as initialized.
    board.Init([&] { ++called; });
    ASSERT_EQ(platform.silentAsks.size(), 1u);
    platform.Answer(true);
    EXPECT_EQ(called, 1);
    // The user's details arrive as a single log entry with newlines inside, filled from the fake's
    // localUser.
    EXPECT_EQ(logs.back(), "Username: Ann\nUser ID: id-7\nIsUnderage: False");
}

}  // namespace
