#pragma once
#include <memory>
#include <string>

// Where sounds go: the mixer on a real device, a recorder in headless runs and tests. Each
// audio source owns one voice, so a sound restarts on its voice instead of overlapping itself.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    // The back-end in use; a recorder until one is set.
    static AudioBackend& Get();
    // Replaces the back-end (null: back to a recorder). Voices of the old one are gone; sources
    // notice through generation() and take a new voice.
    static void Set(std::unique_ptr<AudioBackend> backend);
    static unsigned generation() { return generation_; }
    // Start-up: headless runs record; windowed runs open the mixer and, when the device can't
    // open, log one line and record instead.
    static void StartDefault(bool headless);
    // Shutdown: closes the device.
    static void Shutdown() { Set(nullptr); }

    // A voice of its own for one source; -1 if none is available.
    virtual int CreateVoice() = 0;
    virtual void ReleaseVoice(int voice) = 0;
    // Starts the sound from its beginning on the voice, cutting what it was playing. name is the
    // sound's name (the cache key), path the file to read. Returns false if it could not play.
    virtual bool Play(int voice, const std::string& name, const std::string& path, bool loop,
                      float volume) = 0;
    virtual void Stop(int voice) = 0;
    // Effective volume 0..1 (a muted source passes 0 and keeps playing).
    virtual void SetVolume(int voice, float volume) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    // The app's pause: every voice holds its place.
    virtual void PauseAll() = 0;
    virtual void ResumeAll() = 0;

  private:
    static inline unsigned generation_ = 1;
};
