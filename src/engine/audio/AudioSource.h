#pragma once
#include <string>

#include "engine/core/Component.h"

// Plays one sound on a voice of its own: Play restarts it, never layers a second copy. Mute is
// apart from volume and from playback: a muted source keeps playing silently and unmuting brings
// back the last volume.
class AudioSource : public Component {
  public:
    std::string clip;  // a name of sounds/sounds.json, or a file under content/
    bool loop = false;
    float volume = 1;  // 0..1
    bool mute = false;
    bool playOnAwake = false;

    AudioSource();
    ~AudioSource() override;

    // Allocates nothing: the clip's name and file are worked out once, when the source starts
    // (or at its first play, if that comes sooner), and its voice is taken then too.
    void Play();
    void Stop();
    bool isPlaying() const;
    void SetVolume(float v);
    void SetMute(bool m);

    // The name the clip goes by (trace lines, the mixer's cache) and the file it plays.
    const std::string& soundName();
    const std::string& soundPath();

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Fields(FieldReader& r) override;

  private:
    int Voice();
    void Resolve();
    void Emit(const char* op);
    void Apply();  // sends the effective volume to the voice if it differs
    float effectiveVolume() const { return mute ? 0.0f : volume; }

    int voice_ = -1;
    unsigned voiceGeneration_ = 0;
    float applied_ = 1;
    std::string resolvedFor_;  // the clip that name_ / path_ were worked out for
    bool resolved_ = false;
    std::string name_, path_;
};
