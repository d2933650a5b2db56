#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "services/sdk/AdNetwork.h"
#include "toolkit/Singleton.h"
#include "toolkit/_F.h"

// The game's adverts: paced interstitials at the end of a level and after a crash, rewarded
// videos watched by choice, and a bottom banner prepared only on request. It drives the ad
// network installed for the run (none: nothing loads, no video is ever ready), keeps the
// readiness flags and turns the network's events into one yes/no answer for each rewarded-video
// request. Reached only through the services implementation. Lives for the whole run.
// The network starts only once the player has answered the consent question (AdConsent).
class AdsManager : public Component, public Singleton<AdsManager> {
  public:
    // Seconds of real time between two interstitials, and after a rewarded video.
    static constexpr float kInterstitialInterval = 100.0f;

    // Settings, filled from content.
    std::string AndroidAppId, AndroidBannerAdsId, AndroidFullscreenAdsId, AndroidVideoAdsId;
    std::string IOSAppId, IOSBannerAdsId, IOSFullscreenAdsId, IOSVideoAdsId;
    bool useVideoReward = false;
    // The device that gets test adverts: 32 upper-case hexadecimal characters.
    std::string testDeviceId;

    // Active identifiers, copied from the platform's set at start.
    std::string appID, bannerAdsId, fullscreenAdsId, videoRewardAdsId;

    std::unique_ptr<BannerView> bannerAds;
    std::unique_ptr<InterstitialAd> interstitial;
    RewardBasedVideoAd* rewardBasedVideo = nullptr;
    // The reward of the current rewarded showing, once it came.
    struct RewardData {
        std::string type;
        double amount = 0;
    };
    std::optional<RewardData> rewardedVideoData;

    // The run's pacing and readiness: the manager lives for the whole run, so a second run in
    // the same process starts without what the first one showed.
    float lastShowInterstitial = 0;
    bool videoRewardReady = false;
    _F::Void<bool> lastVideoRewardCallback;

    void showInterstitial();
    void showBanner(bool visible);
    // callback(true) once the video was watched to its reward, callback(false) otherwise; a
    // request made while another waits replaces it.
    void showVideoReward(_F::Void<bool> callback);
    bool isVideoRewardReady() const { return videoRewardReady; }

    void initAds();
    void initBanner();
    void initInterstitial();
    void initVideoReward();

    // The network's events.
    void HandleOnBannerLoaded();
    void HandleOnBannerFailedToLoad(const std::string& message);
    void HandleOnBannerOpened();
    void HandleOnBannerClosed();
    void HandleOnBannerLeavingApplication();
    void HandleOnInterstitialLoaded();
    void HandleOnInterstitialFailedToLoad(const std::string& message);
    void HandleOnInterstitialOpened();
    void HandleOnInterstitialClosed();
    void HandleOnInterstitialLeavingApplication();
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const std::string& message);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoRewarded(const std::string& type, double amount);
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoLeftApplication();

    void Start() override;
    // Runs the network events that arrived on another thread.
    void Update() override;
    void OnDisable() override;
    void Fields(FieldReader& r) override;

  private:
    void OnEnableBanner();
    void OnEnableInterstitial();
    void OnEnableVideoReward();
    AdRequest BuildRequest() const;
    // Answers the waiting request, once.
    void Answer(bool rewarded);

    bool started_ = false;  // the network was initialized (after the consent answer)
    bool videoHandlersAttached_ = false;
};
