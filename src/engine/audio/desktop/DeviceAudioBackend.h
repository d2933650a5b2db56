#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/VoiceMixer.h"

// The desktop's sound: SDL's audio device at 44.1 kHz stereo fed by our own VoiceMixer, Ogg
// Vorbis decoded with libvorbisfile. Nothing else is loaded for sound: the game's sounds are all
// Ogg, and a general mixer library brings decoders for a dozen formats (MIDI with its synthesiser,
// MOD, MP3, FLAC, Opus) into every windowed run. Short sounds are decoded on first use and kept
// by name; a long one (a file over kStreamBytes: the music) is decoded as it plays, on any voice.
class DeviceAudioBackend : public AudioBackend {
  public:
    static constexpr long long kStreamBytes = 64 * 1024;

    DeviceAudioBackend() = default;
    ~DeviceAudioBackend() override;
    DeviceAudioBackend(const DeviceAudioBackend&) = delete;
    DeviceAudioBackend& operator=(const DeviceAudioBackend&) = delete;

    // Opens the device; false (with the reason) if there is none.
    bool Open(std::string* error);

    int CreateVoice() override;
    void ReleaseVoice(int voice) override;
    bool Play(int voice, const std::string& name, const std::string& path, bool loop,
              float volume) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    bool IsPlaying(int voice) const override;
    void PauseAll() override;
    void ResumeAll() override;

    // Voices made, and how many are sounding.
    int voices() const { return nextVoice_; }
    int voicesPlaying() const;
    // Whether the voice's sound is decoded as it plays.
    bool streaming(int voice) const;
    // Sounds decoded whole and kept.
    size_t cachedSounds() const { return clips_.size(); }

  private:
    static void Callback(void* self, std::uint8_t* stream, int bytes);
    std::shared_ptr<const PcmClip> Clip(const std::string& name, const std::string& path);
    bool Long(const std::string& name, const std::string& path);
    bool Valid(int voice) const { return device_ != 0 && voice >= 0 && voice < nextVoice_; }
    void Lock() const;
    void Unlock() const;

    std::uint32_t device_ = 0;
    VoiceMixer mixer_;  // shared with the callback under the device's lock
    std::vector<char> streams_;  // by voice: whether it streams
    int nextVoice_ = 0;
    std::vector<int> freeVoices_;
    std::unordered_map<std::string, std::shared_ptr<const PcmClip>> clips_;  // null: failed once
    std::unordered_map<std::string, bool> long_;  // by name: whether it is streamed
};
