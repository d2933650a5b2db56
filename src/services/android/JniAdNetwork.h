#pragma once
#include <jni.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "services/android/JniStaticClass.h"
#include "services/sdk/AdNetwork.h"

class JniAndroidBridge;

// The ad network of the Android build: the app's Java class org.farelane.app.AdsBridge wraps
// the phone's advertising SDK in static methods, and reports every ad event back through its
// native method onAdEvent, on the phone's UI thread. The events are passed to the game's main
// thread (MainThreadQueue) and reach only adverts that still exist there.
class JniAdNetwork : public AdNetwork {
  public:
    static constexpr const char* kJavaClass = "org/farelane/app/AdsBridge";
    // The event codes onAdEvent sends.
    enum Event { kLoaded, kFailedToLoad, kOpening, kClosed, kLeaving, kStarted, kRewarded };
    // The handle onAdEvent names for the shared rewarded-video service.
    static constexpr int kVideoHandle = 0;

    // Must be made on a thread that can find the app's classes (the main one).
    explicit JniAdNetwork(const JniAndroidBridge& bridge);
    ~JniAdNetwork() override;

    void Initialize(const std::string& appId) override;
    std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override;
    std::unique_ptr<BannerView> CreateBanner(const std::string& adUnitId) override;
    RewardBasedVideoAd& RewardBasedVideo() override;

    // From onAdEvent, on any thread.
    static void Report(int handle, int event, std::string message, std::string rewardType,
                       double amount);

    // Calls a static method of the Java class; false (logged) if it threw or is missing.
    bool CallVoid(const char* method, const char* signature, ...) const;
    bool CallBool(const char* method, const char* signature, ...) const;
    int CallInt(const char* method, const char* signature, ...) const;
    JniLocalString String(const std::string& s) const;

    // The live adverts by handle, read on the main thread when an event is delivered.
    void Register(int handle, AdEvents* events);
    void Unregister(int handle);

  private:
    void Deliver(int handle, int event, const std::string& message, const std::string& type,
                 double amount);
    JniStaticClass class_;
    std::map<int, AdEvents*> live_;
    std::unique_ptr<RewardBasedVideoAd> video_;
    static inline JniAdNetwork* current_ = nullptr;
    static inline std::mutex currentMutex_;
};
