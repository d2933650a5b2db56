#include "services/TaviSDKV1.h"

#include <utility>

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/platform/AppServices.h"
#include "engine/platform/Trace.h"
#include "services/AdsManager.h"
#include "services/AnalysticManager.h"
#include "services/AndroidLeaderboard.h"

REGISTER_COMPONENT(TaviSDKV1);

void TaviSDKV1::TaviLeaderboard::Init(_F::Void<> callback) {
    (void)callback;
    Debug::Log("TaviLeaderboard Init");
}

void TaviSDKV1::Fields(FieldReader& r) {
    r.Field("storePackage", storePackage);
    r.Field("storeWebPage", storeWebPage);
    r.Field("socialPage", socialPage);
}

std::string TaviSDKV1::StoreAddress() const {
    return "market://details?id=" + storePackage;
}

void TaviSDKV1::Init() {
    AppServices::SetTargetFrameRate(60);
    // The Android back-end is the one the game ships with; IosLeaderboard is there for iOS.
    leaderboard = std::make_unique<AndroidLeaderboard>();
    leaderboard->Init(nullptr);
    Debug::Log("TaviSDKV1:Init");
}

void TaviSDKV1::ReportScore(const std::string& leaderboardId, std::int64_t score) {
    // A signed-out player's score is dropped; no sign-in is started for it.
    if (leaderboard && leaderboard->IsInited() && leaderboard->IsSignIn())
        leaderboard->ReportScore(leaderboardId, score, nullptr);
}

void TaviSDKV1::ShowLeaderboard() {
    if (!leaderboard) return;
    // Each step that cannot show the board yet comes back here once it has succeeded.
    Ref<TaviSDKV1> self = this;
    auto again = [self] {
        if (TaviSDKV1* s = self.get()) s->ShowLeaderboard();
    };
    if (!leaderboard->IsInited())
        leaderboard->Init(again);
    else if (!leaderboard->IsSignIn())
        leaderboard->SignIn(again, false);
    else
        leaderboard->ShowLeaderboard();
}

void TaviSDKV1::OnGameStart() {
    if (AnalysticManager::instance) AnalysticManager::instance->gameStart();
}

void TaviSDKV1::OnGameOver(const std::string&) {
    if (AnalysticManager::instance) AnalysticManager::instance->gameOver();
}

void TaviSDKV1::Track(const std::string& event) {
    if (AnalysticManager::instance) AnalysticManager::instance->sendTrackEvent(event);
}

void TaviSDKV1::TrackLevelCompleted(std::int32_t level) {
    Track("level_completed_" + std::to_string(level));
}
void TaviSDKV1::TrackLevelStart(std::int32_t level) {
    Track("level_start_" + std::to_string(level));
}
void TaviSDKV1::TrackLevelFailed(std::int32_t level) {
    Track("level_failed_" + std::to_string(level));
}

void TaviSDKV1::ShowFullScreen() {
    if (AdsManager::instance) AdsManager::instance->showInterstitial();
}

void TaviSDKV1::ShowBanner(bool visible) {
    if (AdsManager::instance) AdsManager::instance->showBanner(visible);
}

void TaviSDKV1::ShowVideoReward(_F::Void<bool> callback) {
    if (AdsManager::instance)
        AdsManager::instance->showVideoReward(std::move(callback));
    else if (callback)
        callback(false);  // no advertising at all: the request is answered, not left hanging
}

bool TaviSDKV1::IsVideoRewardReady() {
    return AdsManager::instance && AdsManager::instance->isVideoRewardReady();
}

void TaviSDKV1::Open(const std::string& address) {
    if (address.empty()) {
        Debug::Log("TaviSDKV1: no address set");
        return;
    }
    AppServices::OpenURL(address);
}

void TaviSDKV1::Share() {
    Open(socialPage);
}

void TaviSDKV1::Like() {
    Open(socialPage);
}

void TaviSDKV1::Rate() {
#ifdef __ANDROID__
    Open(StoreAddress());
#else
    // A desktop has no store application to take the store address: its web page opens.
    Open(storeWebPage);
#endif
}
