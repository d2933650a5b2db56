#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "services/sdk/GameServicesSdk.h"
#include "services/sdk/SocialPlatform.h"
#include "toolkit/Singleton.h"

struct sqlite3;

// The game services of desktop and headless runs: one local player, signed in after a short
// delay (a silent sign-in succeeds only once an interactive one has, on this device), and the
// scores kept in a `leaderboard` table of the player's own store file. Its leaderboard screen
// ("Leaderboard", on the services' canvas) lists the best ten scores of the board.
class LocalGameServices : public Component,
                          public GameServicesSdk,
                          public SocialPlatform,
                          public Singleton<LocalGameServices> {
  public:
    static constexpr float kSignInSeconds = 0.8f;
    static constexpr const char* kPlayerName = "Driver";
    static constexpr const char* kScreen = "Leaderboard";
    static constexpr int kRows = 10;

    // GameServicesSdk
    void SetDebugLogEnabled(bool enabled) override { debugLog_ = enabled; }
    void InitializeInstance(const ClientConfiguration&) override {}
    void Activate() override { SocialPlatform::Install(this); }
    bool IsAuthenticated() const override { return signedIn_; }
    void Authenticate(std::function<void(bool)> done, bool silent) override;
    void ReportScore(std::int64_t score, const std::string& leaderboardId,
                     std::function<void(bool)> done) override;
    void SetDefaultLeaderboardForUI(const std::string& id) override { defaultBoard_ = id; }
    void ShowLeaderboardUI() override;
    // SocialPlatform
    LocalUser localUser() const override;
    void AuthenticateLocalUser(std::function<void(bool)> done) override {
        Authenticate(std::move(done), false);
    }

    struct Row {
        std::string player;
        std::int64_t score;
    };
    // The best scores of a board (all boards for ""), best first.
    std::vector<Row> Best(const std::string& board, int count);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    bool OpenDb();
    bool KnownPlayer();
    void RememberPlayer();
    void FillScreen();

    sqlite3* db_ = nullptr;
    bool dbTried_ = false;
    bool signedIn_ = false;
    bool debugLog_ = false;
    std::string defaultBoard_;
    struct PendingSignIn {
        float at;
        bool silent;
        std::function<void(bool)> done;
    };
    std::vector<PendingSignIn> pending_;
};
