#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

// SDL_mixer: 44.1 kHz stereo, one mixer channel per voice (the channel count grows with the
// sources), sounds decoded on first use and kept by name. A long sound (a file over
// kStreamBytes: the music) is streamed instead, decoded bit by bit as it plays: decoding it whole
// would hold up the scene load by tens of milliseconds and take megabytes. SDL_mixer has one
// stream; while one voice holds it, a second long sound is decoded whole.
class MixerAudioBackend : public AudioBackend {
  public:
    static constexpr long long kStreamBytes = 64 * 1024;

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

    // Mixer channels allocated, and how many voices are sounding (the stream's included).
    int channels() const;
    int channelsPlaying() const;
    // Sounds decoded or opened for streaming.
    size_t cachedSounds() const { return chunks_.size() + streams_.size(); }
    // The voice whose sound is streamed, or -1.
    int streamingVoice() const { return streamVoice_; }

  private:
    Mix_Chunk* Load(const std::string& name, const std::string& path);
    // The sound opened for streaming when it is long and the stream is free for voice; else null.
    Mix_Music* Stream(int voice, const std::string& name, const std::string& path);
    void StopStream();
    bool Valid(int voice) const { return open_ && voice >= 0 && voice < nextVoice_; }

    bool open_ = false;
    int nextVoice_ = 0;
    std::vector<int> freeVoices_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;  // null: failed once, not retried
    std::unordered_map<std::string, bool> long_;          // by name: whether it is streamed
    std::unordered_map<std::string, Mix_Music*> streams_;
    int streamVoice_ = -1;
};
