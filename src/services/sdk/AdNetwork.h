#pragma once
#include <memory>
#include <string>

#include "services/sdk/BannerView.h"
#include "services/sdk/InterstitialAd.h"
#include "services/sdk/RewardBasedVideoAd.h"

// The advertising SDK as the game uses it. The shipped game talks to the phone's ad network;
// desktop and headless runs install the simulated one. None installed: no adverts at all.
class AdNetwork {
  public:
    virtual ~AdNetwork() = default;
    virtual void Initialize(const std::string& appId) = 0;
    virtual std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) = 0;
    // Anchored at the bottom centre of the screen, the network's standard banner size.
    virtual std::unique_ptr<BannerView> CreateBanner(const std::string& adUnitId) = 0;
    virtual RewardBasedVideoAd& RewardBasedVideo() = 0;

    static AdNetwork* Get() { return current_; }
    // Not owned; null removes it.
    static void Install(AdNetwork* network) { current_ = network; }

  private:
    static inline AdNetwork* current_ = nullptr;
};
