#pragma once
#include <cstdint>
#include <string>

#include "engine/content/ContentDb.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "toolkit/Singleton.h"
#include "toolkit/_F.h"

// The one door to every outside service: advertising, rewarded video, the leaderboard, level
// analytics and the store and social links. Each call is logged, then handed to the
// implementation found on the clone of taviPrefab. With none attached the game still runs:
// calls only log, no video is ever ready and a video callback is never called.
// The first facade lives for the whole run; the copy each scene load brings destroys itself.
class TaviSDK : public Component, public Singleton<TaviSDK> {
  public:
    // What an implementation of the services offers; it sits on the root of taviPrefab.
    class ITaviSDK {
      public:
        virtual ~ITaviSDK() = default;
        virtual void Init() = 0;
        virtual void ReportScore(const std::string& leaderboardId, std::int64_t score) = 0;
        virtual void ShowLeaderboard() = 0;
        virtual void OnGameStart() = 0;
        virtual void OnGameOver(const std::string& overValue) = 0;
        virtual void OnGameResume() = 0;
        virtual void OnGamePause() = 0;
        virtual void TrackLevelCompleted(std::int32_t level) = 0;
        virtual void TrackLevelStart(std::int32_t level) = 0;
        virtual void TrackLevelFailed(std::int32_t level) = 0;
        virtual void ShowFullScreen() = 0;
        virtual void ShowBanner(bool visible) = 0;
        // callback(true) once the reward was earned.
        virtual void ShowVideoReward(_F::Void<bool> callback) = 0;
        virtual bool IsVideoRewardReady() = 0;
        virtual void Share() = 0;
        virtual void Rate() = 0;
        virtual void Like() = 0;
    };

    // The game's leaderboard names to the back-end's identifiers.
    class GamePlatform {
      public:
        // The identifier the game-services account gave the top-score board.
        static constexpr const char* leaderboard_top_score = "farelane_top_score";
        // leaderboard_top_score for "HighScore", empty for any other name.
        static std::string GetLeaderboardId(const std::string& name);
    };

    Template taviPrefab = nullptr;
    // The implementation on the clone of taviPrefab; null when there is none.
    ITaviSDK* taviObj = nullptr;

    void Init();
    void ReportScore(const std::string& leaderboardId, std::int64_t score);
    void ShowLeaderboard();
    void OnGameStart();
    void OnGameOver(const std::string& overValue);
    void OnGameResume();
    void OnGamePause();
    void TrackLevelCompleted(std::int32_t level);
    void TrackLevelStart(std::int32_t level);
    void TrackLevelFailed(std::int32_t level);
    void ShowFullScreen();
    void ShowBanner(bool visible);
    void ShowVideoReward(_F::Void<bool> callback);
    bool IsVideoRewardReady();
    void Share();
    void Rate();
    void Like();

    void Start() override;
    void Fields(FieldReader& r) override;

  private:
    // taviObj while the clone that carries it is alive.
    ITaviSDK* Impl() const;
    Ref<GameObject> taviClone_;
};
