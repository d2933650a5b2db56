#pragma once
#include <memory>
#include <string>

#include "services/sdk/InterstitialAd.h"

class SimulatedAdNetwork;

// One interstitial of the simulated network: loads after a delay, shows on the overlay once.
class SimulatedInterstitial : public InterstitialAd {
  public:
    SimulatedInterstitial(SimulatedAdNetwork& network, std::string adUnitId);
    ~SimulatedInterstitial() override;
    void LoadAd(const AdRequest& request) override;
    bool IsLoaded() const override { return loaded_; }
    void Show() override;
    void Destroy() override;

  private:
    SimulatedAdNetwork& network_;
    std::string adUnitId_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool loaded_ = false;
    bool shown_ = false;
};
