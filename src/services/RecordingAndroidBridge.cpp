/*
 * Imitates the chain of Android objects that leads to the vibrator. FindClass gives a
 * RecordedClass, its "currentActivity" field gives the activity, and getSystemService("vibrator")
 * on that gives the vibrator, whose "vibrate" and "cancel" reach Pulse and StopPulse. All three
 * kinds of handle record through the bridge that made them, and Pulse turns the request into a
 * trace line and a controller rumble.
 */
#include "services/RecordingAndroidBridge.h"

#include <SDL.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/loop/Engine.h"
#include "engine/platform/MediaLibraries.h"

namespace {

constexpr const char* kActivityField = "currentActivity";

// One class plays both activity and vibrator, told apart by role_. It holds the bridge by
// reference, so the bridge must outlive the handles.
class RecordedObject : public AndroidJavaObject {
  public:
    RecordedObject(RecordingAndroidBridge& bridge, std::string role)
        : bridge_(bridge), role_(std::move(role)) {}

    void Call(const std::string& method, const std::vector<AndroidArg>& args) override {
        // Record tests the same flag, but testing it here avoids copying the method name and
        // arguments for every pulse when nothing is kept.
        if (bridge_.keepsCalls()) bridge_.Record({role_, method, args});
        if (role_ != "vibrator") return;
        if (method == "vibrate") {
            // Only the form with a single long pulses. Other argument lists, such as an int or a
            // long[] pattern, are recorded at most.
            if (args.size() == 1 && std::holds_alternative<std::int64_t>(args[0]))
                RecordingAndroidBridge::Pulse(std::get<std::int64_t>(args[0]));
        } else if (method == "cancel") {
            RecordingAndroidBridge::StopPulse();
        }
    }

    std::unique_ptr<AndroidJavaObject> CallObject(const std::string& method,
                                                  const std::vector<AndroidArg>& args) override {
        bridge_.Record({role_, method, args});
        bool asksVibrator = role_ == "activity" && method == "getSystemService" &&
                            args.size() == 1 && std::holds_alternative<std::string>(args[0]) &&
                            std::get<std::string>(args[0]) == "vibrator";
        if (asksVibrator && bridge_.hasVibrator())
            return std::make_unique<RecordedObject>(bridge_, "vibrator");
        return nullptr;
    }

  private:
    RecordingAndroidBridge& bridge_;
    std::string role_;
};

class RecordedClass : public AndroidJavaClass {
  public:
    explicit RecordedClass(RecordingAndroidBridge& bridge) : bridge_(bridge) {}
    std::unique_ptr<AndroidJavaObject> GetStaticObject(const std::string& field) override {
        bridge_.Record({"class", field, {}});
        if (field != kActivityField) return nullptr;
        return std::make_unique<RecordedObject>(bridge_, "activity");
    }

  private:
    RecordingAndroidBridge& bridge_;
};

// The first game controller SDL offers, opened once; null when SDL's controller subsystem is not
// running or none is plugged in. A run that has not loaded SDL (headless) has no controller:
// asking SDL would load it and everything it pulls in, in the middle of play.
SDL_GameController* Controller() {
    if (!MediaLibraries::Loaded(MediaLibraries::Library::kSdl)) return nullptr;
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return nullptr;
    static SDL_GameController* open = nullptr;
    if (open && SDL_GameControllerGetAttached(open)) return open;
    // Forgets an unplugged pad before the search; otherwise, with no other controller found, the
    // detached one would be returned.
    open = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i) && (open = SDL_GameControllerOpen(i))) break;
    return open;
}

}  // namespace

std::unique_ptr<AndroidJavaClass> RecordingAndroidBridge::FindClass(const std::string& name) {
    Record({"bridge", name, {}});
    return std::make_unique<RecordedClass>(*this);
}

void RecordingAndroidBridge::Pulse(std::int64_t ms) {
    // The trace line carries the requested length, before clamping, and is written with or without
    // a controller.
    if (Engine* e = Engine::Current(); e && e->trace().wanted())
        e->trace().Emit("vibrate", {{"ms", ms}});
    if (SDL_GameController* pad = Controller()) {
        // Keeps the cast in range: -5 becomes 0, 25 stays 25 and 60000 becomes 10000. Unclamped, a
        // negative length would wrap to a huge unsigned one.
        auto duration = static_cast<Uint32>(std::clamp<std::int64_t>(ms, 0, 10000));
        SDL_GameControllerRumble(pad, 0xC000, 0xC000, duration);
    }
}

// Zero strength on both motors ends a rumble still running. Unlike Pulse, this writes no trace
// line.
void RecordingAndroidBridge::StopPulse() {
    if (SDL_GameController* pad = Controller()) SDL_GameControllerRumble(pad, 0, 0, 0);
}
