/*
 * Answers audio calls from a table of voice states, with no sound made. A play, stop or volume
 * call on a live voice updates its entry and is then logged; on any other number it changes
 * nothing. Time doesn't pass here, so a one-shot counts as playing until it is stopped, finished
 * or released.
 */
#include "engine/audio/RecordingAudioBackend.h"

int RecordingAudioBackend::CreateVoice() {
    // Released slots are reused, so voicesCreated() gives the most voices alive at once: create,
    // release, create leaves it at 1.
    for (size_t i = 0; i < voices_.size(); ++i)
        if (!voices_[i].alive) {
            voices_[i] = Voice{};
            voices_[i].alive = true;
            return static_cast<int>(i);
        }
    voices_.push_back(Voice{});
    voices_.back().alive = true;
    return static_cast<int>(voices_.size() - 1);
}

void RecordingAudioBackend::ReleaseVoice(int voice) {
    if (Voice* v = Find(voice)) *v = Voice{};
}

bool RecordingAudioBackend::Play(int voice, const std::string& name, const std::string& /*path*/,
                                 bool loop, float volume) {
    Voice* v = Find(voice);
    if (!v) return false;
    v->playing = true;
    v->loop = loop;
    v->volume = volume;
    v->name = name;
    // Restarts count too; the count goes back to 0 when the slot is released.
    ++v->plays;
    Record("play", voice, name, volume);
    return true;
}

void RecordingAudioBackend::Stop(int voice) {
    if (Voice* v = Find(voice)) {
        v->playing = false;
        // The name outlives the stop, so the log shows the last sound played, or an empty name if
        // there was none.
        Record("stop", voice, v->name, v->volume);
    }
}

void RecordingAudioBackend::SetVolume(int voice, float volume) {
    if (Voice* v = Find(voice)) {
        v->volume = volume;
        Record("volume", voice, v->name, volume);
    }
}

bool RecordingAudioBackend::IsPlaying(int voice) const {
    const Voice* v = this->voice(voice);
    return v && v->playing;
}

void RecordingAudioBackend::PauseAll() {
    // Voices keep their playing flags, so IsPlaying stays true during a pause.
    paused_ = true;
    Record("pause", -1, "", 0);
}

void RecordingAudioBackend::ResumeAll() {
    paused_ = false;
    Record("resume", -1, "", 0);
}

void RecordingAudioBackend::Finish(int voice) {
    // A loop has no end to reach, so it plays on.
    if (Voice* v = Find(voice); v && !v->loop) v->playing = false;
}

const RecordingAudioBackend::Voice* RecordingAudioBackend::voice(int v) const {
    if (v < 0 || v >= static_cast<int>(voices_.size()) || !voices_[v].alive) return nullptr;
    return &voices_[v];
}

RecordingAudioBackend::Voice* RecordingAudioBackend::Find(int v) {
    return const_cast<Voice*>(static_cast<const RecordingAudioBackend*>(this)->voice(v));
}

int RecordingAudioBackend::voicesPlaying() const {
    int n = 0;
    for (const Voice& v : voices_) n += v.alive && v.playing;
    return n;
}

void RecordingAudioBackend::Record(const char* op, int voice, const std::string& name,
                                   float value) {
    // Without the log, voice states are still kept.
    if (keepLog_) calls_.push_back({op, voice, name, value});
}
