/*
 * Plays sounds by name through one audio source per table entry. Fields reads and checks the
 * table, Awake gives each entry of the surviving player its source, and Start begins the music.
 * The play and stop calls look the name up and ignore an unknown one, while the engine's volume
 * goes straight to a fixed index. music_ remembers the current music so that a scene reload can
 * stop the other loops.
 */
#include "toolkit/AudioController.h"

#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/content/FieldReader.h"
#include "engine/content/SoundTable.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/loop/Engine.h"

REGISTER_COMPONENT(AudioController);

void AudioController::Sound::Fields(FieldReader& r) {
    r.Field("name", name);
    r.Field("clip", clip);
    r.Field("volume", volume);
    r.Field("pitch", pitch);
    r.Field("randomVolume", randomVolume);
    r.Field("randomPitch", randomPitch);
    r.Field("loop", loop);
}

void AudioController::Sound::SetSource(AudioSource* s) {
    source = s;
    s->clip = clip;
    s->loop = loop;
}

void AudioController::Sound::Play() {
    // There is no source until Awake has made one; until then the call does nothing.
    if (source) source->Play();
}

void AudioController::Sound::Stop() {
    if (source) source->Stop();
}

void AudioController::Fields(FieldReader& r) {
    r.Field("sound", sound);
    // A slip in the list is a silent button or a silent crash at play time: caught here instead.
    for (size_t i = 0; i < sound.size(); ++i) {
        std::string at = r.pointer() + "/sound/" + std::to_string(i);
        const Sound& s = sound[i];
        if (s.name.empty()) r.Report(at + "/name", "expected the sound's name");
        // Looks at earlier entries only: with "click" at 3 and 8, just 8 is reported, naming 3.
        for (size_t k = 0; k < i; ++k)
            if (!s.name.empty() && sound[k].name == s.name) {
                // Only the first of equal names is ever played.
                r.Report(at + "/name", "expected a name no other entry has; \"" + s.name +
                                           "\" is entry " + std::to_string(k) + " already");
                break;
            }
        if (!SoundTable::Resolves(r.db(), s.clip))
            r.Report(at + "/clip", "expected a sound of " + std::string(SoundTable::kFile) +
                                       " or a file under content/, not \"" + s.clip + "\"");
    }
    // The engine loop's volume is set by its place in the list, every step.
    if (sound.size() > kEngineIndex && sound[kEngineIndex].name == "engine") return;
    std::string what = "expected \"engine\" at index " + std::to_string(kEngineIndex);
    for (size_t i = 0; i < sound.size(); ++i)
        if (sound[i].name == "engine") {
            what += ", not at " + std::to_string(i);
            break;
        }
    // With 10 entries there is no entry 17 to point at, so the report goes to the list itself;
    // with 20 it goes to /sound/17/name.
    r.Report(sound.size() > kEngineIndex
                 ? r.pointer() + "/sound/" + std::to_string(kEngineIndex) + "/name"
                 : r.pointer() + "/sound",
             what);
}

void AudioController::Awake() {
    // The copy of a reload goes: the registered player keeps the music going.
    if (!RegisterSurvivor()) {
        // The waking copy marks a new scene load, so it has the surviving player end the old
        // scene's loops.
        if (instance) instance->EndSceneLoops();
        return;
    }
    // Child names carry index and sound name, such as "Sound17_engine".
    for (size_t i = 0; i < sound.size(); ++i) {
        std::string name = "Sound";
        name.append(std::to_string(i)).append("_").append(sound[i].name);
        GameObject* child = Engine::Get().scene().CreateObject(std::move(name), &transform());
        sound[i].SetSource(child->AddComponent<AudioSource>());
    }
}

void AudioController::Start() {
    PlayBGMusic("bg_music");
}

AudioController::Sound* AudioController::Find(const std::string& _name) {
    for (Sound& s : sound)
        if (s.name == _name) return &s;
    return nullptr;
}

void AudioController::PlaySound(const std::string& _name) {
    if (Sound* s = Find(_name)) s->Play();
}

void AudioController::StopSound(const std::string& _name) {
    if (Sound* s = Find(_name)) s->Stop();
}

// Sounds that don't loop are left to finish by themselves.
void AudioController::EndSceneLoops() {
    for (Sound& s : sound)
        if (s.loop && s.name != music_ && s.source && s.source->isPlaying()) s.Stop();
}

void AudioController::PlayBGMusic(const std::string& _name) {
    Sound* s = Find(_name);
    if (!s || !s->source) return;
    // Set only once the entry is known to be playable, so a wrong name leaves the running music
    // exempt from EndSceneLoops. The track before it is not stopped here.
    music_ = _name;
    s->source->SetVolume(0.4f);
    s->Play();
}

void AudioController::PlaySoundCarHorn(const std::string& _name) {
    Sound* s = Find(_name);
    if (!s || !s->source) return;
    s->source->SetVolume(0.5f);
    s->Play();
}

// Muting is separate from volume, so the levels set for music, horn and engine still hold when the
// sound comes back.
void AudioController::VolumeOn() {
    for (Sound& s : sound)
        if (s.source) s.source->SetMute(false);
}

void AudioController::VolumeOff() {
    for (Sound& s : sound)
        if (s.source) s.source->SetMute(true);
}

void AudioController::SetEngineVolume(float v) {
    // A table too short for the engine loop simply has no engine volume to set.
    if (kEngineIndex >= sound.size()) return;
    if (AudioSource* src = sound[kEngineIndex].source.get()) src->SetVolume(v);
}

// The three car calls only change the level of the engine loop; they neither start nor stop it, so
// at 0 it plays on unheard.
void AudioController::CarMoveSound() {
    SetEngineVolume(0.9f);
}
void AudioController::CarSlowSound() {
    SetEngineVolume(0.5f);
}
void AudioController::CarStopSound() {
    SetEngineVolume(0.0f);
}
