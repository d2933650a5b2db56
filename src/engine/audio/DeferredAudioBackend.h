#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

// A sound device opened after the game has started: opening one costs a page a tenth of a
// second or more before its first frame, and a browser plays nothing before the player's first
// touch anyway. Until Open() the voices are only counted and a looping sound (the music) is kept
// as playing; one-shots are not heard. Open() opens the device and starts each looping sound that
// is still playing on it, at its volume and pause state; from then on every call goes to the
// device. When the device cannot open, the game plays on silently (one log line).
class DeferredAudioBackend : public AudioBackend {
  public:
    // open makes the device, or returns null with the reason in *error.
    using Opener = std::function<std::unique_ptr<AudioBackend>(std::string* error)>;
    explicit DeferredAudioBackend(Opener open) : open_(std::move(open)) {}

    // Opens the device once; later calls do nothing. True when a device is open.
    bool Open();
    bool opened() const { return tried_; }
    AudioBackend* device() const { return device_.get(); }

    int CreateVoice() override;
    void ReleaseVoice(int voice) override;
    bool Play(int voice, const std::string& name, const std::string& path, bool loop,
              float volume) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    bool IsPlaying(int voice) const override;
    void PauseAll() override;
    void ResumeAll() override;

  private:
    struct Voice {
        bool alive = false;
        bool looping = false;  // a loop asked for before the device was open, still playing
        std::string name, path;
        float volume = 1;
        int deviceVoice = -1;  // once open
    };
    Voice* Find(int voice);
    const Voice* Find(int voice) const;

    Opener open_;
    bool tried_ = false;
    bool paused_ = false;
    std::unique_ptr<AudioBackend> device_;
    std::vector<Voice> voices_;
};
