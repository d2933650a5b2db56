/*
 * Plays sounds through one SDL audio device, whose callback pulls mixed frames from mixer_. Play
 * takes one of two paths by file size: a short sound is decoded whole once and shared from clips_,
 * a long one is handed to the mixer as an open decoder. Calls from the game touch mixer_ between
 * Lock and Unlock; the callback uses nothing else of the backend, so the maps and voice lists need
 * no lock. Until Open succeeds no voice is valid.
 */
#include "engine/audio/desktop/DeviceAudioBackend.h"

#include <SDL.h>

#include "engine/audio/desktop/OggDecoder.h"
#include "engine/platform/QuietStderr.h"
#include "engine/platform/Trace.h"

DeviceAudioBackend::~DeviceAudioBackend() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);  // waits for the callback to end
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool DeviceAudioBackend::Open(std::string* error) {
    if (device_ != 0) return true;
    // Without a sound card the device libraries print their search; the game's own line says
    // it (AudioBackend).
    QuietStderr quiet;
    // SDL counts these starts, so a success here is paired with one quit: below when the device
    // fails to open, otherwise in the destructor.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = VoiceMixer::kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    // Frames per callback: 1024 at 44.1 kHz is about 23 ms of sound.
    want.samples = 1024;
    want.callback = &DeviceAudioBackend::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        if (error) *error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // SDL opens a device paused; the callback begins only after this.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void DeviceAudioBackend::Callback(void* self, std::uint8_t* stream, int bytes) {
    // Called with the device locked.
    auto* backend = static_cast<DeviceAudioBackend*>(self);
    // A stereo frame is 4 bytes, so a buffer of 4096 bytes asks for 1024 frames.
    backend->mixer_.Mix(reinterpret_cast<std::int16_t*>(stream),
                        static_cast<size_t>(bytes) / (2 * sizeof(std::int16_t)));
}

void DeviceAudioBackend::Lock() const {
    // Holds the callback off until Unlock. With no device there is no callback to hold off.
    if (device_ != 0) SDL_LockAudioDevice(device_);
}

void DeviceAudioBackend::Unlock() const {
    if (device_ != 0) SDL_UnlockAudioDevice(device_);
}

int DeviceAudioBackend::CreateVoice() {
    if (device_ == 0) return -1;
    int v;
    if (!freeVoices_.empty()) {
        v = freeVoices_.back();
        freeVoices_.pop_back();
    } else {
        v = nextVoice_++;
        // Grows with nextVoice_, so each number that passes Valid has an entry here.
        streams_.resize(static_cast<size_t>(nextVoice_), 0);
        Lock();
        mixer_.Grow(nextVoice_);
        Unlock();
    }
    // A reused number would otherwise keep the volume of its last owner.
    SetVolume(v, 1);
    return v;
}

void DeviceAudioBackend::ReleaseVoice(int voice) {
    if (!Valid(voice)) return;
    // Silenced first, so a number on the free list is not sounding when it is handed out again.
    Stop(voice);
    freeVoices_.push_back(voice);
}

bool DeviceAudioBackend::Long(const std::string& name, const std::string& path) {
    auto known = long_.find(name);
    if (known != long_.end()) return known->second;
    long long size = 0;
    if (SDL_RWops* rw = path.empty() ? nullptr : SDL_RWFromFile(path.c_str(), "rb")) {
        size = SDL_RWsize(rw);
        SDL_RWclose(rw);
    }
    // 65536 bytes still counts as short, 65537 as long. An empty path or a file that does not open
    // leaves size at 0, so the sound goes to Clip, which logs the failure.
    return long_.emplace(name, size > kStreamBytes).first->second;
}

std::shared_ptr<const PcmClip> DeviceAudioBackend::Clip(const std::string& name,
                                                        const std::string& path) {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    std::shared_ptr<PcmClip> clip;
    if (path.empty()) {
        Debug::Log("Audio: no file for the sound \"" + name + "\"");
    } else {
        std::string error;
        clip = OggDecoder::DecodeAll(path, &error);
        if (!clip) Debug::Log("Audio: " + error);
    }
    // A null clip is kept too, so a missing or faulty sound is tried and logged once, not at each
    // Play.
    return clips_.emplace(name, std::move(clip)).first->second;
}

bool DeviceAudioBackend::Play(int voice, const std::string& name, const std::string& path,
                              bool loop, float volume) {
    if (!Valid(voice)) return false;
    if (Long(name, path)) {
        std::string error;
        // The file is opened before Lock, so slow file work does not hold up the callback.
        if (std::unique_ptr<OggDecoder> stream = OggDecoder::Open(path, &error)) {
            Lock();
            mixer_.SetVolume(voice, volume);
            mixer_.Play(voice, std::move(stream), loop);
            Unlock();
            streams_[static_cast<size_t>(voice)] = 1;
            return true;
        }
        Debug::Log("Audio: cannot stream " + path + " (" + error + ")");
        long_[name] = false;  // decoded whole, as short sounds are
    }
    std::shared_ptr<const PcmClip> clip = Clip(name, path);
    if (!clip) return false;
    Lock();
    mixer_.SetVolume(voice, volume);
    // A sounding voice is cut and restarted: the sound never overlaps itself.
    mixer_.Play(voice, std::move(clip), loop);
    Unlock();
    streams_[static_cast<size_t>(voice)] = 0;
    return true;
}

void DeviceAudioBackend::Stop(int voice) {
    if (!Valid(voice)) return;
    Lock();
    mixer_.Stop(voice);
    Unlock();
    streams_[static_cast<size_t>(voice)] = 0;
}

void DeviceAudioBackend::SetVolume(int voice, float volume) {
    if (!Valid(voice)) return;
    Lock();
    mixer_.SetVolume(voice, volume);
    Unlock();
}

bool DeviceAudioBackend::IsPlaying(int voice) const {
    if (!Valid(voice)) return false;
    Lock();
    bool playing = mixer_.IsPlaying(voice);
    Unlock();
    return playing;
}

int DeviceAudioBackend::voicesPlaying() const {
    Lock();
    int n = mixer_.playing();
    Unlock();
    return n;
}

bool DeviceAudioBackend::streaming(int voice) const {
    // The flag stays 1 when a stream runs out by itself, so the mixer is asked as well.
    return Valid(voice) && streams_[static_cast<size_t>(voice)] && IsPlaying(voice);
}

void DeviceAudioBackend::PauseAll() {
    Lock();
    // The device itself keeps running; only the mixer is told to pause.
    mixer_.SetPaused(true);
    Unlock();
}

void DeviceAudioBackend::ResumeAll() {
    Lock();
    mixer_.SetPaused(false);
    Unlock();
}
