/*
 * The facade through which the game reaches its outside services. Start clones taviPrefab, unless
 * adverts are off, and keeps the clone's ITaviSDK component as the implementation. The game's
 * calls write a log line and are then forwarded if Impl gives an implementation; otherwise they
 * end there. That lets the game call the facade without first asking whether services are
 * attached.
 */
#include "services/TaviSDK.h"

#include <utility>

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/loop/Engine.h"
#include "services/ServiceFlags.h"

REGISTER_COMPONENT(TaviSDK);

// "HighScore" is the one name with a board; any other gives an empty id, which ReportScore still
// passes on.
std::string TaviSDK::GamePlatform::GetLeaderboardId(const std::string& name) {
    return name == "HighScore" ? leaderboard_top_score : "";
}

void TaviSDK::Fields(FieldReader& r) {
    r.Field("taviPrefab", taviPrefab);
}

void TaviSDK::Start() {
    // The copy a scene load brings along goes: the first facade and its services stay.
    if (!RegisterSurvivor()) return;
    // --ads off: the game runs with no services attached, as a build without them would.
    if (taviPrefab && ServiceFlags::Of(gameObject()->scene()).ads != ServiceFlags::Ads::Off) {
        GameObject* clone = Instantiate(taviPrefab, Vec3{});
        taviClone_ = clone;
        // Null when the clone carries no ITaviSDK component; Impl then returns null although the
        // clone exists.
        taviObj = clone ? clone->GetComponent<ITaviSDK>() : nullptr;
        // The clone is an object of its own, so it has to be kept across scene loads separately
        // from the facade, or taviObj would point into a destroyed object.
        if (clone) DontDestroyOnLoad(clone);
    }
    // Comes after the cloning, because Init reaches the implementation through Impl. With no
    // services attached it just logs.
    Init();
}

// taviObj is a bare pointer into the clone, so it is handed out only while taviClone_ is set.
// Calls should go through here and not use taviObj directly.
TaviSDK::ITaviSDK* TaviSDK::Impl() const {
    return taviClone_ ? taviObj : nullptr;
}

void TaviSDK::Init() {
    Debug::Log("TaviSDK: Init");
    if (auto* impl = Impl()) impl->Init();
}

// Takes the game's name for the board, not the platform's id: "HighScore" is translated to
// leaderboard_top_score on the way to the implementation.
void TaviSDK::ReportScore(const std::string& leaderboardId, std::int64_t score) {
    Debug::Log("TaviSDK: ReportScore");
    if (auto* impl = Impl())
        impl->ReportScore(GamePlatform::GetLeaderboardId(leaderboardId), score);
}

void TaviSDK::ShowLeaderboard() {
    Debug::Log("TaviSDK: ShowLeaderboard");
    if (auto* impl = Impl()) impl->ShowLeaderboard();
}

void TaviSDK::OnGameStart() {
    Debug::Log("TaviSDK: OnGameStart");
    if (auto* impl = Impl()) impl->OnGameStart();
}

void TaviSDK::OnGameOver(const std::string& overValue) {
    Debug::Log("TaviSDK: OnGameOver");
    if (auto* impl = Impl()) impl->OnGameOver(overValue);
}

void TaviSDK::OnGameResume() {
    Debug::Log("TaviSDK: OnGameResume");
    if (auto* impl = Impl()) impl->OnGameResume();
}

void TaviSDK::OnGamePause() {
    Debug::Log("TaviSDK: OnGamePause");
    if (auto* impl = Impl()) impl->OnGamePause();
}

void TaviSDK::TrackLevelCompleted(std::int32_t level) {
    Debug::Log("TaviSDK: TrackLevelCompleted");
    if (auto* impl = Impl()) impl->TrackLevelCompleted(level);
}

void TaviSDK::TrackLevelStart(std::int32_t level) {
    Debug::Log("TaviSDK: TrackLevelStart");
    if (auto* impl = Impl()) impl->TrackLevelStart(level);
}

void TaviSDK::TrackLevelFailed(std::int32_t level) {
    Debug::Log("TaviSDK: TrackLevelFailed");
    if (auto* impl = Impl()) impl->TrackLevelFailed(level);
}

void TaviSDK::ShowFullScreen() {
    Debug::Log("TaviSDK: ShowFullScreen");
    if (auto* impl = Impl()) impl->ShowFullScreen();
}

void TaviSDK::ShowBanner(bool visible) {
    Debug::Log(std::string("TaviSDK: ShowBanner = ") + (visible ? "True" : "False"));
    if (auto* impl = Impl()) impl->ShowBanner(visible);
}

void TaviSDK::ShowVideoReward(_F::Void<bool> callback) {
    Debug::Log("TaviSDK: ShowVideoReward");
    // Without an implementation the callback is dropped: no video, no answer.
    if (auto* impl = Impl()) impl->ShowVideoReward(std::move(callback));
}

// Without an implementation the answer is false. Asking first matters, since ShowVideoReward would
// then never call back.
bool TaviSDK::IsVideoRewardReady() {
    Debug::Log("TaviSDK: IsVideoRewardReady");
    auto* impl = Impl();
    return impl ? impl->IsVideoRewardReady() : false;
}

void TaviSDK::Share() {
    Debug::Log("TaviSDK: Share");
    if (auto* impl = Impl()) impl->Share();
}

void TaviSDK::Rate() {
    Debug::Log("TaviSDK: Rate");
    // The one forwarded call that also logs when there is no implementation to take it.
    if (auto* impl = Impl())
        impl->Rate();
    else
        Debug::Log("TaviSDK: Rate Error");
}

void TaviSDK::Like() {
    Debug::Log("TaviSDK: Like");
    if (auto* impl = Impl()) impl->Like();
}
