#pragma once
#include "services/sdk/AdEvents.h"
#include "services/sdk/AdRequest.h"

// A strip advert of the network's standard size at the bottom centre of the screen.
class BannerView {
  public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;

    AdEvents events;
};
