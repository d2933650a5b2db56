/*
 * Signs the player in to the game services, reports scores and opens the board. Init sets up the
 * SDK, then either calls back at once or starts a silent sign-in. SignIn keeps its callback in
 * signInSuccessCallback until SignInCallback gets the result, so a newer sign-in replaces the
 * callback of an earlier one. Without an SDK, IsSignIn is false and a sign-in ends as a failure.
 */
#include "services/AndroidLeaderboard.h"

#include <memory>
#include <utility>

#include "engine/platform/Trace.h"
#include "engine/store/PlayerPrefs.h"
#include "services/sdk/GameServicesSdk.h"

namespace {
const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}
}  // namespace

void AndroidLeaderboard::Init(_F::Void<> callback) {
    silence = PlayerPrefs::GetInt("GPSignInSilence", 1) == 1;
    GameServicesSdk* sdk = GameServicesSdk::Get();
    if (sdk) {
        GameServicesSdk::ClientConfiguration config;
        sdk->SetDebugLogEnabled(true);
        sdk->InitializeInstance(config);
        sdk->Activate();
    }
    inited = true;
    if (IsSignIn()) {
        if (callback) callback();
    } else {
        // The start-up sign-in never puts a screen in front of the player.
        SignIn(std::move(callback), true);
    }
}

bool AndroidLeaderboard::IsSignIn() {
    GameServicesSdk* sdk = GameServicesSdk::Get();
    return sdk && sdk->IsAuthenticated();
}

// Returns without calling the callback when already signed in, so Init and ShowLeaderboard test
// IsSignIn first and act themselves.
void AndroidLeaderboard::SignIn(_F::Void<> callback, bool silent) {
    if (IsSignIn()) return;
    signInSuccessCallback = std::move(callback);
    silence = silent;
    Debug::Log(std::string("Start SignIn ") + TrueFalse(silent));
    GameServicesSdk* sdk = GameServicesSdk::Get();
    if (!sdk) {
        SignInCallback(false);
        return;
    }
    // The back-end outlives its callbacks' sign-ins only while the services live; the SDK goes
    // with them.
    sdk->Authenticate([this](bool ok) { SignInCallback(ok); }, silent);
}

void AndroidLeaderboard::SignInCallback(bool success) {
    if (!success) {
        Debug::Log("Google Sign-in failed...");
        return;
    }
    Debug::Log("Google Signed in!");
    if (signInSuccessCallback) {
        // Runs a copy, because the callback may be ShowLeaderboard, which can start another
        // sign-in and so replace the member while it is being called.
        _F::Void<> cb = signInSuccessCallback;
        cb();
    }
}

void AndroidLeaderboard::ReportScore(const std::string& leaderboardID, std::int64_t score,
                                     _F::Void<> callback) {
    Debug::Log("(Google) ReportScore: " + leaderboardID + " " + std::to_string(score));
    // Remembered before the sign-in test, so ShowLeaderboard can open on this board even if the
    // score was not sent.
    lastLeaderboardId = leaderboardID;
    GameServicesSdk* sdk = GameServicesSdk::Get();
    if (!IsSignIn() || !sdk) return;
    sdk->ReportScore(score, leaderboardID, [callback = std::move(callback)](bool ok) {
        Debug::Log(std::string("(Google) Leaderboard update success: ") + TrueFalse(ok));
        if (ok && callback) callback();
    });
}

void AndroidLeaderboard::ShowLeaderboard() {
    GameServicesSdk* sdk = GameServicesSdk::Get();
    if (sdk && !lastLeaderboardId.empty()) sdk->SetDefaultLeaderboardForUI(lastLeaderboardId);
    PlayerPrefs::SetInt("GPSignInSilence", 0);
    silence = false;
    if (IsSignIn()) {
        Debug::Log("(Google) ShowLeaderboard");
        if (sdk) sdk->ShowLeaderboardUI();
        return;
    }
    // On success the callback enters ShowLeaderboard again, which now finds the player signed in
    // and opens the board. A failed sign-in does not run the callback, so this cannot loop.
    SignIn([this] { ShowLeaderboard(); }, false);
}
