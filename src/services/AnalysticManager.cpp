/*
 * Runs the analytics set-up once per run and turns the game's calls into logged events. Start
 * begins the dependency check and leaves a future in check_. Update takes the answer and passes it
 * to OnDependencies, which on success calls InitializeAnalytics and then gameOpen. The sending
 * paths, sendTrackEvent and SendWithMode, drop their event while analyticsInitialized is false or
 * there is no SDK. The launch, start and game-over counts live in PlayerPrefs, so they carry on
 * from one run to the next.
 */
#include "services/AnalysticManager.h"

#include <memory>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Trace.h"
#include "engine/store/PlayerPrefs.h"

REGISTER_COMPONENT(AnalysticManager);

// A later copy of the component only marks itself here. Start then leaves its check_ empty, so its
// Update does nothing and the launch is counted once.
void AnalysticManager::Awake() {
    if (!RegisterSurvivor()) duplicate_ = true;
}

void AnalysticManager::Start() {
    if (duplicate_) return;
    AnalyticsSdk* sdk = AnalyticsSdk::Get();
    if (!sdk) {
        Debug::Log("AnalysticManager: no analytics service");
        return;
    }
    // The promise must outlive Start, since the answer may come after it returns. The lambda's
    // shared pointer keeps it alive, and lets the lambda be copied, which a captured std::promise
    // would not.
    auto promise = std::make_shared<std::promise<AnalyticsSdk::DependencyStatus>>();
    check_ = promise->get_future();
    sdk->CheckAndFixDependenciesAsync(
        [promise](AnalyticsSdk::DependencyStatus s) { promise->set_value(s); });
}

void AnalysticManager::Update() {
    // Not valid covers both a check that never began and an answer already taken: get() empties
    // the future, so OnDependencies runs at most once for each check.
    if (!check_.valid()) return;
    // The answer is taken on the first frame after the check began, waiting for the worker if
    // it is still busy (it only opens a file), so that runs repeat frame for frame.
    AnalyticsSdk::DependencyStatus status = check_.get();
    OnDependencies(status);
}

void AnalysticManager::OnDependencies(AnalyticsSdk::DependencyStatus status) {
    if (status != AnalyticsSdk::DependencyStatus::Available) {
        Debug::Log(std::string("Could not resolve all analytics dependencies: ") +
                   AnalyticsSdk::StatusName(status));
        return;
    }
    InitializeAnalytics();
    gameOpen();
}

void AnalysticManager::InitializeAnalytics() {
    AnalyticsSdk* sdk = AnalyticsSdk::Get();
    if (!sdk) return;
    Debug::Log("Enabling data collection.");
    sdk->SetAnalyticsCollectionEnabled(true);
    Debug::Log("Set user properties.");
    sdk->SetUserProperty(AnalyticsSdk::kUserPropertySignUpMethod, "Google");
    sdk->SetMinimumSessionDuration(10 * 1000);
    sdk->SetSessionTimeoutDuration(30 * 60 * 1000);
    // Must be set before the first sendTrackEvent below, which would otherwise drop its event.
    analyticsInitialized = true;
    sendTrackEvent("MenuFirstTime");
    // A missing entry reads as 0, so the first launch stores 1 and sends "openApp_1", the next
    // "openApp_2". This count is separate from the "openCount" that gameOpen keeps.
    gameCount = PlayerPrefs::GetInt("openApp", 0) + 1;
    PlayerPrefs::SetInt("openApp", gameCount);
    sendTrackEvent("openApp_" + std::to_string(gameCount));
}

void AnalysticManager::sendTrackEvent(const std::string& eventName) {
    AnalyticsSdk* sdk = AnalyticsSdk::Get();
    if (!analyticsInitialized || !sdk) return;
    Debug::Log("Send event " + eventName);
    sdk->LogEvent(eventName);
}

// The stored value is the index of the event: 0 sends events[0] and stores 1, 2 sends events[2]
// and stores 3, and from 3 on nothing is sent. The range test also keeps a negative stored value
// from indexing outside the array. The count moves on whether or not sendTrackEvent let the event
// through.
void AnalysticManager::CountFirstThree(const char* key, const char* const (&events)[3]) {
    int c = PlayerPrefs::GetInt(key, 0);
    if (c >= 0 && c <= 2 && instance) instance->sendTrackEvent(events[c]);
    PlayerPrefs::SetInt(key, c + 1);
}

void AnalysticManager::gameOpen() {
    static const char* const kEvents[3] = {"firstOpen", "secondOpen", "thirdOpen"};
    CountFirstThree("openCount", kEvents);
}

void AnalysticManager::gameStart() {
    static const char* const kEvents[3] = {"firstGameStart", "secondGameStart", "thirdGameStart"};
    CountFirstThree("gameStartCount", kEvents);
}

void AnalysticManager::gameOver() {
    static const char* const kEvents[3] = {"firstGameOver", "secondGameOver", "thirdGameOver"};
    CountFirstThree("gameOverCount", kEvents);
}

// The number travels under a parameter name chosen by the caller: sendLevelStart(4, mode) logs
// "sendLevelStart" with gameMode = mode and level_start = 4. logName goes only to the debug log
// and may differ from the event, as it does for sendGameScore.
void AnalysticManager::SendWithMode(const char* logName, const char* event, const char* intName,
                                    std::int32_t value, const std::string& mode) {
    AnalyticsSdk* sdk = AnalyticsSdk::Get();
    if (!analyticsInitialized || !sdk) return;
    Debug::Log(std::string("Send event ") + logName);
    sdk->LogEvent(event, {{"gameMode", mode}, {intName, static_cast<std::int64_t>(value)}});
}

void AnalysticManager::sendGameScore(std::int32_t score, const std::string& mode) {
    SendWithMode("sendGameScore", "sendGameOverScore", "gameScore", score, mode);
}
void AnalysticManager::sendLevelStart(std::int32_t level, const std::string& mode) {
    SendWithMode("sendLevelStart", "sendLevelStart", "level_start", level, mode);
}
void AnalysticManager::sendLevelFail(std::int32_t level, const std::string& mode) {
    SendWithMode("sendLevelFail", "sendLevelFail", "level_fail", level, mode);
}
void AnalysticManager::sendLevelComplete(std::int32_t level, const std::string& mode) {
    SendWithMode("sendLevelComplete", "sendLevelComplete", "level_complete", level, mode);
}
