#include "services/Vibration.h"

#include "engine/platform/Trace.h"

void Vibration::Init() {
    if (initialised_) return;
    initialised_ = true;
    AndroidBridge& bridge = AndroidBridge::Get();
    playerClass = bridge.FindClass(kPlayerClass);
    if (playerClass) currentActivity = playerClass->GetStaticObject("currentActivity");
    if (currentActivity)
        vibrator = currentActivity->CallObject("getSystemService", {std::string("vibrator")});
    // Callers go on with their own work either way; without a vibrator a pulse is just skipped.
    if (!vibrator) Debug::Log("Vibration: no vibrator service; pulses are skipped");
}

void Vibration::CallVibrator(const char* method, std::vector<AndroidArg> args) {
    Init();
    if (vibrator) vibrator->Call(method, args);
}

void Vibration::Vibrate() {
    CallVibrator("vibrate", {});
}

void Vibration::Vibrate(std::int64_t milliseconds) {
    // Pulses come from collisions and stops during play: their argument list is kept.
    static std::vector<AndroidArg> args(1);
    args[0] = milliseconds;
    Init();
    if (vibrator) vibrator->Call("vibrate", args);
}

void Vibration::Vibrate(const std::vector<std::int64_t>& pattern, std::int32_t repeat) {
    CallVibrator("vibrate", {pattern, repeat});
}

bool Vibration::HasVibrator() {
    Init();
    return true;
}

void Vibration::Cancel() {
    CallVibrator("cancel", {});
}

bool Vibration::isAndroid() {
#ifdef __ANDROID__
    return true;
#else
    return false;
#endif
}

void Vibration::Reset() {
    vibrator.reset();
    currentActivity.reset();
    playerClass.reset();
    initialised_ = false;
}
