#include "engine/audio/AudioBackend.h"

#include "engine/audio/RecordingAudioBackend.h"
#ifdef __EMSCRIPTEN__
#include "engine/audio/DeferredAudioBackend.h"
#include "engine/audio/MixerAudioBackend.h"
#else
#include "engine/audio/desktop/DeviceAudioBackend.h"
#endif
#include "engine/platform/MediaLibraries.h"
#include "engine/platform/Trace.h"

namespace {
std::unique_ptr<AudioBackend>& Slot() {
    static std::unique_ptr<AudioBackend> backend;
    return backend;
}
}  // namespace

AudioBackend& AudioBackend::Get() {
    auto& slot = Slot();
    // Headless runs play steadily for hours: keep no call log by default.
    if (!slot) slot = std::make_unique<RecordingAudioBackend>(false);
    return *slot;
}

void AudioBackend::Set(std::unique_ptr<AudioBackend> backend) {
    auto& slot = Slot();
    slot.reset();  // close the old device before a new one opens
    slot = std::move(backend);
    ++generation_;
}

void AudioBackend::StartDefault(bool headless) {
    if (headless) {
        Set(std::make_unique<RecordingAudioBackend>(false));
        return;
    }
    std::string error;
#ifdef __EMSCRIPTEN__
    // The page's SDL_mixer is built with the Ogg decoder alone.
    using Device = MixerAudioBackend;
    const auto library = MediaLibraries::Library::kSound;
#else
    using Device = DeviceAudioBackend;
    const auto library = MediaLibraries::Library::kVorbis;
#endif
    if (!MediaLibraries::Load(library, &error)) {
        Debug::Log("Audio: no sound library (" + error + "); playing silently");
        Set(std::make_unique<RecordingAudioBackend>(false));
        return;
    }
#ifdef __EMSCRIPTEN__
    // A page opens its device after its first frame (DeferredAudioBackend).
    Set(std::make_unique<DeferredAudioBackend>([](std::string* why) {
        auto mixer = std::make_unique<Device>();
        return mixer->Open(why) ? std::unique_ptr<AudioBackend>(std::move(mixer)) : nullptr;
    }));
#else
    auto mixer = std::make_unique<Device>();
    if (mixer->Open(&error)) {
        Set(std::move(mixer));
        return;
    }
    mixer.reset();
    Debug::Log("Audio: no sound device (" + error + "); playing silently");
    Set(std::make_unique<RecordingAudioBackend>(false));
#endif
}
