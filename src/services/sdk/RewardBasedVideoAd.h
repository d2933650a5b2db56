#pragma once
#include <functional>
#include <string>

#include "services/sdk/AdRequest.h"

// The network's one rewarded-video service, shared by the whole process. Its events arrive on
// the main thread; "rewarded" comes only for a video watched to its end, before "closed".
class RewardBasedVideoAd {
  public:
    struct Events {
        std::function<void()> loaded;
        std::function<void(const std::string& message)> failedToLoad;
        std::function<void()> opening;
        std::function<void()> started;
        std::function<void(const std::string& type, double amount)> rewarded;
        std::function<void()> closed;
        std::function<void()> leftApplication;

        void Clear() { *this = Events{}; }
    };

    virtual ~RewardBasedVideoAd() = default;
    virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;

    Events events;
};
