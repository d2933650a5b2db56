#pragma once
#include <memory>
#include <string>

#include "services/sdk/BannerView.h"

class SimulatedAdNetwork;

// The simulated banner: the strip at the bottom of the services' canvas.
class SimulatedBanner : public BannerView {
  public:
    SimulatedBanner(SimulatedAdNetwork& network, std::string adUnitId);
    ~SimulatedBanner() override;
    void LoadAd(const AdRequest& request) override;
    void Show() override;
    void Hide() override;
    void Destroy() override;

  private:
    SimulatedAdNetwork& network_;
    std::string adUnitId_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool loaded_ = false;
};
