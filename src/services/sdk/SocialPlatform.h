#pragma once
#include <cstdint>
#include <functional>
#include <string>

// The engine's social API (the iOS game centre): the local user, score reports and the
// leaderboard screen.
class SocialPlatform {
  public:
    struct LocalUser {
        bool authenticated = false;
        std::string userName;
        std::string id;
        bool underage = false;
    };

    virtual ~SocialPlatform() = default;
    virtual LocalUser localUser() const = 0;
    virtual void AuthenticateLocalUser(std::function<void(bool)> done) = 0;
    virtual void ReportScore(std::int64_t score, const std::string& leaderboardId,
                             std::function<void(bool)> done) = 0;
    virtual void ShowLeaderboardUI() = 0;

    static SocialPlatform* Get() { return current_; }
    static void Install(SocialPlatform* platform) { current_ = platform; }

  private:
    static inline SocialPlatform* current_ = nullptr;
};
