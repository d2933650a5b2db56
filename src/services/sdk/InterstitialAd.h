#pragma once
#include "services/sdk/AdEvents.h"
#include "services/sdk/AdRequest.h"

// A full-screen advert for one ad unit: loaded once, shown once, then replaced by a new one.
class InterstitialAd {
  public:
    virtual ~InterstitialAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    // Frees the advert; it raises no event afterwards.
    virtual void Destroy() = 0;

    AdEvents events;
};
