#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "services/TaviSDK.h"
#include "toolkit/_F.h"

// The services implementation the facade finds on its template: advertising goes to the
// AdsManager, scores to the leaderboard back-end, events to the AnalysticManager, the store and
// social pages to the app's URL service.
class TaviSDKV1 : public Component, public TaviSDK::ITaviSDK {
  public:
    // A leaderboard back-end; this base one does nothing.
    class TaviLeaderboard {
      public:
        virtual ~TaviLeaderboard() = default;
        virtual bool IsInited() { return false; }
        virtual void Init(_F::Void<> callback);
        virtual void ReportScore(const std::string& leaderboardID, std::int64_t score,
                                 _F::Void<> callback) {
            (void)leaderboardID, (void)score, (void)callback;
        }
        virtual void ShowLeaderboard() {}
        virtual bool IsSignIn() { return false; }
        virtual void SignIn(_F::Void<> callback, bool silence) { (void)callback, (void)silence; }
    };

    std::unique_ptr<TaviLeaderboard> leaderboard;

    // Settings, filled from content: the app's package on the store and the makers' page.
    std::string storePackage;
    // Where the store page opens on a desktop, which has no store application.
    std::string storeWebPage;
    std::string socialPage;

    // "market://details?id=" followed by the package.
    std::string StoreAddress() const;

    void Init() override;
    void ReportScore(const std::string& leaderboardId, std::int64_t score) override;
    void ShowLeaderboard() override;
    void OnGameStart() override;
    void OnGameOver(const std::string& overValue) override;
    void OnGameResume() override {}
    void OnGamePause() override {}
    void TrackLevelCompleted(std::int32_t level) override;
    void TrackLevelStart(std::int32_t level) override;
    void TrackLevelFailed(std::int32_t level) override;
    void ShowFullScreen() override;
    void ShowBanner(bool visible) override;
    void ShowVideoReward(_F::Void<bool> callback) override;
    bool IsVideoRewardReady() override;
    void Share() override;
    void Rate() override;
    void Like() override;

    void Fields(FieldReader& r) override;

  private:
    void Track(const std::string& event);
    static void Open(const std::string& address);
};
