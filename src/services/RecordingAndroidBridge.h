#pragma once
#include <memory>
#include <string>
#include <vector>

#include "services/AndroidBridge.h"

// The desktop stand-in for the Android platform: one activity whose "vibrator" service writes a
// "vibrate" trace line for every pulse and rumbles a plugged-in game controller. Every call is
// recorded, in order, so tests can see exactly what reached the platform.
class RecordingAndroidBridge : public AndroidBridge {
  public:
    struct Call {
        std::string target;  // "bridge", "class", "activity" or "vibrator"
        std::string method;  // the method, the class name (bridge) or the static field (class)
        std::vector<AndroidArg> args;
    };

    // hasVibrator false: the activity answers no vibrator service, as a tablet without one.
    // keepCalls false: the calls are not recorded (the desktop game's own bridge, which would
    // otherwise grow its record with every pulse of a long session).
    explicit RecordingAndroidBridge(bool hasVibrator = true, bool keepCalls = true)
        : hasVibrator_(hasVibrator), keepCalls_(keepCalls) {}

    std::unique_ptr<AndroidJavaClass> FindClass(const std::string& name) override;

    const std::vector<Call>& calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    bool hasVibrator() const { return hasVibrator_; }
    void Record(Call c) {
        if (keepCalls_) calls_.push_back(std::move(c));
    }
    bool keepsCalls() const { return keepCalls_; }

    // The pulse on desktop: trace line and controller rumble.
    static void Pulse(std::int64_t ms);
    static void StopPulse();

  private:
    bool hasVibrator_;
    bool keepCalls_;
    std::vector<Call> calls_;
};
