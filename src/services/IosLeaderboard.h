#pragma once
#include <cstdint>
#include <string>

#include "services/TaviSDKV1.h"

// The leaderboard over the engine's social API, for an iOS build; the Android build does not
// create it.
class IosLeaderboard : public TaviSDKV1::TaviLeaderboard {
  public:
    bool inited = false;

    bool IsInited() override { return inited; }
    void Init(_F::Void<> callback) override;
    void ReportScore(const std::string& leaderboardID, std::int64_t score,
                     _F::Void<> callback) override;
    void ShowLeaderboard() override;
    bool IsSignIn() override;
    void SignIn(_F::Void<> callback, bool silence) override;
};
