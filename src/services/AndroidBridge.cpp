/*
 * Chooses the bridge game code talks to: the one given to Set, otherwise a recorder built on first
 * need, with a vibrator but keeping no calls.
 */
#include "services/AndroidBridge.h"

#include "services/RecordingAndroidBridge.h"

AndroidBridge& AndroidBridge::Get() {
    if (current_) return *current_;
    static RecordingAndroidBridge desktop(true, false);
    return desktop;
}

void AndroidBridge::Set(AndroidBridge* bridge) {
    current_ = bridge;
}
