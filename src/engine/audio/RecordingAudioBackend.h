#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

// A back-end with no device: keeps the state of every voice and, when asked to, a log of the
// calls, so tests can see what the game did with its sounds.
class RecordingAudioBackend : public AudioBackend {
  public:
    struct Call {
        std::string op;  // "play", "stop", "volume", "pause", "resume"
        int voice = -1;
        std::string name;
        float value = 0;
    };
    struct Voice {
        bool alive = false;
        bool playing = false;
        bool loop = false;
        float volume = 1;
        std::string name;
        int plays = 0;
    };

    explicit RecordingAudioBackend(bool keepLog = true) : keepLog_(keepLog) {}

    int CreateVoice() override;
    void ReleaseVoice(int voice) override;
    bool Play(int voice, const std::string& name, const std::string& path, bool loop,
              float volume) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    bool IsPlaying(int voice) const override;
    void PauseAll() override;
    void ResumeAll() override;

    // A one-shot sound that reaches its end (there is no clock here to end it).
    void Finish(int voice);

    const std::vector<Call>& calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    const Voice* voice(int v) const;
    int voicesCreated() const { return static_cast<int>(voices_.size()); }
    int voicesPlaying() const;
    bool paused() const { return paused_; }

  private:
    Voice* Find(int v);
    void Record(const char* op, int voice, const std::string& name, float value);
    std::vector<Voice> voices_;
    std::vector<Call> calls_;
    bool keepLog_;
    bool paused_ = false;
};
