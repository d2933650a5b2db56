#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "services/AndroidBridge.h"

// Short haptic pulses through the Android vibrator service. It does not read the player's
// vibration switch: every caller checks the stored "Vibrate" first.
class Vibration {
  public:
    // The app's Android activity class; its static "currentActivity" holds the running activity.
    static constexpr const char* kPlayerClass = "org.farelane.app.FareLaneActivity";

    static void Vibrate();
    static void Vibrate(std::int64_t milliseconds);
    static void Vibrate(const std::vector<std::int64_t>& pattern, std::int32_t repeat);
    // Answers without asking the device.
    static bool HasVibrator();
    static void Cancel();
    static bool isAndroid();

    // Forgets the handles, so the next call looks them up again through the installed bridge
    // (platform start-up, tests).
    static void Reset();

  private:
    static void Init();
    static void CallVibrator(const char* method, std::vector<AndroidArg> args);

    static inline std::unique_ptr<AndroidJavaClass> playerClass;
    static inline std::unique_ptr<AndroidJavaObject> currentActivity;
    static inline std::unique_ptr<AndroidJavaObject> vibrator;
    static inline bool initialised_ = false;
};
