#pragma once
#include <cstdint>
#include <functional>
#include <string>

// The Android game-services SDK as the game uses it: the signed-in player, score reports and
// the leaderboard screen. Results arrive through the callbacks, on the main thread.
class GameServicesSdk {
  public:
    struct ClientConfiguration {};

    virtual ~GameServicesSdk() = default;
    virtual void SetDebugLogEnabled(bool enabled) = 0;
    virtual void InitializeInstance(const ClientConfiguration& config) = 0;
    // Makes it the engine's social platform.
    virtual void Activate() = 0;
    virtual bool IsAuthenticated() const = 0;
    // silent: no sign-in screen; it succeeds only for a player who signed in before.
    virtual void Authenticate(std::function<void(bool)> done, bool silent) = 0;
    virtual void ReportScore(std::int64_t score, const std::string& leaderboardId,
                             std::function<void(bool)> done) = 0;
    virtual void SetDefaultLeaderboardForUI(const std::string& leaderboardId) = 0;
    virtual void ShowLeaderboardUI() = 0;

    static GameServicesSdk* Get() { return current_; }
    static void Install(GameServicesSdk* sdk) { current_ = sdk; }

  private:
    static inline GameServicesSdk* current_ = nullptr;
};
