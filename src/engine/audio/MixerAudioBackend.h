#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

// SDL_mixer: 44.1 kHz stereo, one mixer channel per voice (the channel count grows with the
// sources), sounds decoded once and kept by name.
class MixerAudioBackend : public AudioBackend {
  public:
    MixerAudioBackend() = default;
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    // Opens the device; false (with the reason) if there is none.
    bool Open(std::string* error);
    bool isOpen() const { return open_; }

    int CreateVoice() override;
    void ReleaseVoice(int voice) override;
    bool Play(int voice, const std::string& name, const std::string& path, bool loop,
              float volume) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    bool IsPlaying(int voice) const override;
    void PauseAll() override;
    void ResumeAll() override;

    // Mixer channels allocated, and how many of them are sounding.
    int channels() const;
    int channelsPlaying() const;
    size_t cachedSounds() const { return chunks_.size(); }

  private:
    Mix_Chunk* Load(const std::string& name, const std::string& path);
    bool Valid(int voice) const { return open_ && voice >= 0 && voice < nextVoice_; }

    bool open_ = false;
    int nextVoice_ = 0;
    std::vector<int> freeVoices_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;  // null: failed once, not retried
};
