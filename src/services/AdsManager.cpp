/*
 * Drives the ad network from the consent answer to the yes or no of each rewarded video. Start
 * picks the active ids and waits for AdConsent; initAds then initializes the network and begins
 * the first loads. Each load builds its request, makes sure the handlers are attached and only
 * then calls LoadAd. Events come back through the live instance, where they update
 * videoRewardReady and rewardedVideoData, reload what was used up and settle the waiting callback
 * through Answer. Interstitials and videos share lastShowInterstitial, the clock that spaces
 * interstitials out.
 */
#include "services/AdsManager.h"

#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/loop/Engine.h"
#include "engine/platform/AppServices.h"
#include "engine/platform/Trace.h"
#include "services/AdConsent.h"
#include "services/AnalysticManager.h"
#include "services/MainThreadQueue.h"

REGISTER_COMPONENT(AdsManager);

namespace {
const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}
}  // namespace

void AdsManager::Fields(FieldReader& r) {
    r.Field("AndroidAppId", AndroidAppId);
    r.Field("AndroidBannerAdsId", AndroidBannerAdsId);
    r.Field("AndroidFullscreenAdsId", AndroidFullscreenAdsId);
    r.Field("AndroidVideoAdsId", AndroidVideoAdsId);
    r.Field("IOSAppId", IOSAppId);
    r.Field("IOSBannerAdsId", IOSBannerAdsId);
    r.Field("IOSFullscreenAdsId", IOSFullscreenAdsId);
    r.Field("IOSVideoAdsId", IOSVideoAdsId);
    r.Field("useVideoReward", useVideoReward);
    r.Field("testDeviceId", testDeviceId);
}

void AdsManager::Start() {
    // When registration is refused nothing below runs, so a second manager neither waits for the
    // consent answer nor initializes the network again.
    if (!RegisterSurvivor()) return;
    // The shipped game is built for Android, and so is this one: the Android set is the one
    // copied; the iOS set is there for an iOS build.
    appID = AndroidAppId;
    bannerAdsId = AndroidBannerAdsId;
    fullscreenAdsId = AndroidFullscreenAdsId;
    videoRewardAdsId = AndroidVideoAdsId;
    // The ad network may only start once the player has said which adverts it may show.
    Ref<AdsManager> self = this;
    // The answer may come much later, from a button press, so the lambda holds a Ref and looks the
    // manager up again; one that is gone by then is skipped.
    AdConsent::WhenGiven([self] {
        if (AdsManager* m = self.get()) m->initAds();
    });
    AppServices::SetTargetFrameRate(60);
}

void AdsManager::Update() {
    if (instance.get() == this) MainThreadQueue::Drain();
}

AdRequest AdsManager::BuildRequest() const {
    AdRequest r;
    r.testDevice = testDeviceId;
    // Read afresh for each request: an answer changed in the settings counts from the next load
    // on, while an advert already requested keeps the old one.
    r.personalised = AdConsent::Personalised();
    return r;
}

void AdsManager::initAds() {
    AdNetwork* network = AdNetwork::Get();
    if (!network) {
        Debug::Log("AdsManager: no ad network");
        return;
    }
    network->Initialize(appID);
    // Must be set before the loads below, because initInterstitial and initVideoReward return at
    // once while it is false.
    started_ = true;
    initInterstitial();
    if (useVideoReward) {
        // Borrowed from the network, unlike the banner and interstitial, which this manager owns.
        // With useVideoReward off it stays null, and showVideoReward answers false straight away.
        rewardBasedVideo = &network->RewardBasedVideo();
        initVideoReward();
    }
    Debug::Log("AdsManager Inited");
}

void AdsManager::initInterstitial() {
    AdNetwork* network = AdNetwork::Get();
    if (!started_ || !network) return;
    if (interstitial) interstitial->Destroy();
    interstitial = network->CreateInterstitial(fullscreenAdsId);
    AdRequest request = BuildRequest();
    // Attached before LoadAd, so a network that reports loaded or failed during that call is still
    // heard. The interstitial is a new object each time and needs its handlers set again.
    OnEnableInterstitial();
    interstitial->LoadAd(request);
}

void AdsManager::initVideoReward() {
    if (!started_ || !rewardBasedVideo) return;
    AdRequest request = BuildRequest();
    // One service for the whole run: its handlers are attached once and stay.
    if (!videoHandlersAttached_) {
        OnEnableVideoReward();
        videoHandlersAttached_ = true;
    }
    rewardBasedVideo->LoadAd(request, videoRewardAdsId);
}

void AdsManager::initBanner() {
    AdNetwork* network = AdNetwork::Get();
    // An empty bannerAdsId means the game runs without a banner; showBanner and OnEnableBanner
    // make the same check.
    if (bannerAdsId.empty() || !started_ || !network) return;
    if (bannerAds) bannerAds->Destroy();
    bannerAds = network->CreateBanner(bannerAdsId);
    AdRequest request = BuildRequest();
    OnEnableBanner();
    bannerAds->LoadAd(request);
}

// Handlers reach the live manager, not this one: the shared video service outlives any one.
void AdsManager::OnEnableBanner() {
    if (bannerAdsId.empty() || !bannerAds) return;
    AdEvents& e = bannerAds->events;
    e.loaded = [] {
        if (instance) instance->HandleOnBannerLoaded();
    };
    e.failedToLoad = [](const std::string& m) {
        if (instance) instance->HandleOnBannerFailedToLoad(m);
    };
    e.opening = [] {
        if (instance) instance->HandleOnBannerOpened();
    };
    e.closed = [] {
        if (instance) instance->HandleOnBannerClosed();
    };
    e.leavingApplication = [] {
        if (instance) instance->HandleOnBannerLeavingApplication();
    };
}

void AdsManager::OnEnableInterstitial() {
    if (!interstitial) return;
    AdEvents& e = interstitial->events;
    e.loaded = [] {
        if (instance) instance->HandleOnInterstitialLoaded();
    };
    e.failedToLoad = [](const std::string& m) {
        if (instance) instance->HandleOnInterstitialFailedToLoad(m);
    };
    e.opening = [] {
        if (instance) instance->HandleOnInterstitialOpened();
    };
    e.closed = [] {
        if (instance) instance->HandleOnInterstitialClosed();
    };
    e.leavingApplication = [] {
        if (instance) instance->HandleOnInterstitialLeavingApplication();
    };
}

void AdsManager::OnEnableVideoReward() {
    if (!rewardBasedVideo) return;
    RewardBasedVideoAd::Events& e = rewardBasedVideo->events;
    e.loaded = [] {
        if (instance) instance->HandleRewardBasedVideoLoaded();
    };
    e.failedToLoad = [](const std::string& m) {
        if (instance) instance->HandleRewardBasedVideoFailedToLoad(m);
    };
    e.opening = [] {
        if (instance) instance->HandleRewardBasedVideoOpened();
    };
    e.started = [] {
        if (instance) instance->HandleRewardBasedVideoStarted();
    };
    e.rewarded = [](const std::string& type, double amount) {
        if (instance) instance->HandleRewardBasedVideoRewarded(type, amount);
    };
    e.closed = [] {
        if (instance) instance->HandleRewardBasedVideoClosed();
    };
    e.leftApplication = [] {
        if (instance) instance->HandleRewardBasedVideoLeftApplication();
    };
}

void AdsManager::OnDisable() {
    if (instance.get() != this) return;
    if (bannerAds && !bannerAdsId.empty()) bannerAds->events.Clear();
    if (interstitial) interstitial->events.Clear();
    if (rewardBasedVideo && videoHandlersAttached_) {
        rewardBasedVideo->events.Clear();
        // Lets the next initVideoReward attach the handlers again; with the flag left true the
        // video service would stay without any.
        videoHandlersAttached_ = false;
    }
}

void AdsManager::showInterstitial() {
    float now = Time::realtimeSinceStartup();
    // The clock counts from startup and the last showing starts at 0, so the first 100 seconds of
    // a run show none. After one at 130 s, a call at 200 s is refused (70 < 100) and one at 230 s
    // passes, since 100 < 100 is false.
    if (now - lastShowInterstitial < kInterstitialInterval) {
        Debug::Log("Not enought wait time");
        return;
    }
    if (interstitial && interstitial->IsLoaded()) {
        interstitial->Show();
        lastShowInterstitial = Time::realtimeSinceStartup();
        Debug::Log("showInterstitial");
        if (AnalysticManager::instance)
            AnalysticManager::instance->sendTrackEvent("ShowFullScreen");
        return;
    }
    Debug::Log("Interstitial not ready");
    // This call shows nothing, but the new load can serve a later one. The pacing clock is left
    // alone, so a missed showing does not cost another 100 seconds.
    initInterstitial();
}

void AdsManager::showBanner(bool visible) {
    if (bannerAdsId.empty()) return;
    Debug::Log(std::string("ShowBanner ") + TrueFalse(visible));
    if (!bannerAds) return;
    if (visible)
        bannerAds->Show();
    else
        bannerAds->Hide();
}

void AdsManager::Answer(bool rewarded) {
    // Taken out and cleared before the call, so a callback that makes a new request does not have
    // it wiped afterwards, and a later event finds nothing left to answer.
    _F::Void<bool> cb = std::move(lastVideoRewardCallback);
    lastVideoRewardCallback = nullptr;
    if (Trace* t = Trace::Current(); t && t->wanted())
        t->Emit("ad", {{"op", "answer"}, {"format", "rewarded"}, {"value", rewarded}});
    if (cb) cb(rewarded);
}

void AdsManager::showVideoReward(_F::Void<bool> callback) {
    // Stored before Show, because the answer is given later by the closed or failed event.
    lastVideoRewardCallback = std::move(callback);
    Debug::Log(std::string("showVideoReward ") + TrueFalse(videoRewardReady));
    if (videoRewardReady && rewardBasedVideo) {
        rewardBasedVideo->Show();
        // A video also holds back interstitials: one started at 300 s keeps them away until 400 s.
        lastShowInterstitial = Time::realtimeSinceStartup();
        return;
    }
    // With no video ready the callback runs before this method returns, so callers must be
    // prepared for an immediate false.
    Answer(false);
}

void AdsManager::HandleOnBannerLoaded() {
    Debug::Log("HandleBannerLoaded event received");
    // A banner shows itself as soon as it has loaded; initBanner does not need a showBanner call
    // after it.
    showBanner(true);
}
void AdsManager::HandleOnBannerFailedToLoad(const std::string& message) {
    Debug::Log("HandleFailedToReceiveBanner event received with message: " + message);
}
void AdsManager::HandleOnBannerOpened() {
    Debug::Log("HandleBannerOpened event received");
}
void AdsManager::HandleOnBannerClosed() {
    Debug::Log("HandleBannerClosed event received");
}
void AdsManager::HandleOnBannerLeavingApplication() {
    Debug::Log("HandleBannerLeavingApplication event received");
}

void AdsManager::HandleOnInterstitialLoaded() {
    Debug::Log("HandleOnInterstitialLoaded event received");
}
void AdsManager::HandleOnInterstitialFailedToLoad(const std::string& message) {
    // No retry here: the next showInterstitial loads again.
    Debug::Log("HandleOnInterstitialFailedToLoad event received with message: " + message);
}
void AdsManager::HandleOnInterstitialOpened() {
    Debug::Log("HandleOnInterstitialOpened event received");
}
void AdsManager::HandleOnInterstitialClosed() {
    Debug::Log("HandleOnInterstitialClosed event received");
    // Loading the next one right away gives it the rest of the pacing interval to arrive.
    initInterstitial();
}
void AdsManager::HandleOnInterstitialLeavingApplication() {
    Debug::Log("HandleOnInterstitialLeavingApplication event received");
}

void AdsManager::HandleRewardBasedVideoLoaded() {
    Debug::Log("HandleRewardBasedVideoLoaded event received");
    videoRewardReady = true;
}
void AdsManager::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
    Debug::Log("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
    videoRewardReady = false;
    // A request still waiting gets its false here, as otherwise its caller would hear nothing.
    if (lastVideoRewardCallback) Answer(false);
    initVideoReward();
}
void AdsManager::HandleRewardBasedVideoOpened() {
    Debug::Log("HandleRewardBasedVideoOpened event received");
}
void AdsManager::HandleRewardBasedVideoStarted() {
    Debug::Log("HandleRewardBasedVideoStarted event received");
}
void AdsManager::HandleRewardBasedVideoRewarded(const std::string& type, double amount) {
    std::ostringstream text;
    text << "HandleRewardBasedVideoRewarded event received for " << amount << " " << type;
    Debug::Log(text.str());
    // Only noted here; the callback waits for the closed event. Type and amount do not affect the
    // answer, only that a reward is present.
    rewardedVideoData = RewardData{type, amount};
}
void AdsManager::HandleRewardBasedVideoClosed() {
    Debug::Log("HandleRewardBasedVideoClosed event received");
    // Rewarded then closed answers true; closed alone finds no reward and answers false. The reset
    // has to follow, or this reward would also count for the next video.
    if (lastVideoRewardCallback) Answer(rewardedVideoData.has_value());
    rewardedVideoData.reset();
    // Until the new load reports loaded, further requests are answered false at once.
    videoRewardReady = false;
    initVideoReward();
}
void AdsManager::HandleRewardBasedVideoLeftApplication() {
    Debug::Log("HandleRewardBasedVideoLeftApplication event received");
}
