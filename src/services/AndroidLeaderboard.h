#pragma once
#include <cstdint>
#include <string>

#include "services/TaviSDKV1.h"

// The leaderboard over the Android game-services SDK. Start-up signs in silently; opening the
// board signs in with the sign-in screen if needed and then shows it.
class AndroidLeaderboard : public TaviSDKV1::TaviLeaderboard {
  public:
    bool inited = false;
    bool silence = true;
    std::string lastLeaderboardId;
    _F::Void<> signInSuccessCallback;

    bool IsInited() override { return inited; }
    void Init(_F::Void<> callback) override;
    void ReportScore(const std::string& leaderboardID, std::int64_t score,
                     _F::Void<> callback) override;
    void ShowLeaderboard() override;
    bool IsSignIn() override;
    void SignIn(_F::Void<> callback, bool silence) override;
    void SignInCallback(bool success);
};
