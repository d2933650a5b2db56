#pragma once
#include <cstdint>
#include <future>
#include <string>

#include "engine/core/Component.h"
#include "services/sdk/AnalyticsSdk.h"
#include "toolkit/Singleton.h"

// Sends the game's usage events to the analytics service: launches, the first three game
// starts and game overs, interstitial showings and level progress. It starts the SDK (the
// dependency check, which completes on a worker; its work is carried out on the main thread at
// the next frame) and keeps a few launch counters in the player's store. Nothing is sent before
// the SDK is set up; a failed check leaves it silent for the run. Lives for the whole run.
class AnalysticManager : public Component, public Singleton<AnalysticManager> {
  public:
    std::int32_t gameCount = 0;
    bool analyticsInitialized = false;

    void sendTrackEvent(const std::string& eventName);
    void gameOpen();
    void gameStart();
    void gameOver();
    void sendGameScore(std::int32_t score, const std::string& mode);
    void sendLevelStart(std::int32_t level, const std::string& mode);
    void sendLevelFail(std::int32_t level, const std::string& mode);
    void sendLevelComplete(std::int32_t level, const std::string& mode);

    void InitializeAnalytics();

    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    // The three first events of a counter, sent for its values 0, 1 and 2; the counter grows.
    void CountFirstThree(const char* key, const char* const (&events)[3]);
    void SendWithMode(const char* logName, const char* event, const char* intName,
                      std::int32_t value, const std::string& mode);
    void OnDependencies(AnalyticsSdk::DependencyStatus status);

    std::future<AnalyticsSdk::DependencyStatus> check_;
    bool duplicate_ = false;
};
