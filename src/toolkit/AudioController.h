#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "toolkit/Singleton.h"

class AudioSource;

// The game's only way to make sound: a table of named sounds, one audio source each, played by
// name. One player lives for the whole run; the copy every scene reload brings destroys itself.
class AudioController : public Component, public Singleton<AudioController> {
  public:
    // The engine loop's place in the table: the per-step volume calls skip the name lookup.
    static constexpr size_t kEngineIndex = 17;

    struct Sound {
        std::string name;
        std::string clip;
        Ref<AudioSource> source;
        Ref<GameObject> Obsource;
        float volume = 0.7f;
        float pitch = 1;
        float randomVolume = 0.1f;
        float randomPitch = 1;
        bool loop = false;

        void SetSource(AudioSource* s);
        void Play();
        void Stop();
        void Fields(FieldReader& r);
    };

    std::vector<Sound> sound;

    void PlaySound(const std::string& _name);
    void StopSound(const std::string& _name);
    void PlayBGMusic(const std::string& _name);
    void PlaySoundCarHorn(const std::string& _name);
    void VolumeOn();
    void VolumeOff();
    void CarMoveSound();
    void CarSlowSound();
    void CarStopSound();

    // The first entry with this name, or null.
    Sound* Find(const std::string& _name);

    void Awake() override;
    void Start() override;
    void Fields(FieldReader& r) override;

  private:
    void SetEngineVolume(float v);
    // A new load of the scene: the loops its objects started (the engine, the continue offer's
    // ticking) end with it. The background music is the player's own and goes on.
    void EndSceneLoops();

    std::string music_;
};
