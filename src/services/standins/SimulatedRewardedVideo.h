#pragma once
#include <memory>
#include <string>

#include "services/sdk/RewardBasedVideoAd.h"

class SimulatedAdNetwork;

// The simulated network's one rewarded-video service. Rewards 1 "coins" for a video watched to
// its end.
class SimulatedRewardedVideo : public RewardBasedVideoAd {
  public:
    explicit SimulatedRewardedVideo(SimulatedAdNetwork& network) : network_(network) {}
    void LoadAd(const AdRequest& request, const std::string& adUnitId) override;
    bool IsLoaded() const override { return loaded_; }
    void Show() override;

  private:
    SimulatedAdNetwork& network_;
    // A new load outdates the answer of the one before.
    std::shared_ptr<bool> load_ = std::make_shared<bool>(true);
    bool loaded_ = false;
};
