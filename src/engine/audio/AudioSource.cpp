#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioBackend.h"
#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"

REGISTER_COMPONENT(AudioSource);

namespace {
const char* const kSoundTable = "sounds/sounds.json";

bool LooksLikeFile(const std::string& clip) {
    return clip.find('/') != std::string::npos || clip.find('.') != std::string::npos;
}
}  // namespace

void AudioSource::Resolve() {
    if (resolved_ && resolvedFor_ == clip) return;
    resolved_ = true;
    resolvedFor_ = clip;
    name_ = clip;
    path_.clear();
    std::string file;
    const ContentDb* db = Engine::Current() ? Engine::Get().content() : nullptr;
    const nlohmann::json* table = db ? db->Document(kSoundTable) : nullptr;
    if (table && table->contains("sounds") && (*table)["sounds"].is_array()) {
        for (const auto& s : (*table)["sounds"]) {
            if (!s.is_object()) continue;
            std::string n = s.value("name", ""), f = s.value("file", "");
            // A table name, or a file the table knows (then the name is the table's).
            if (n == clip || (!f.empty() && f == clip)) {
                name_ = n;
                file = f;
                break;
            }
        }
    }
    if (file.empty() && LooksLikeFile(clip)) {
        file = clip;
        name_ = std::filesystem::path(clip).stem().string();
    }
    if (!file.empty())
        path_ =
            db && !db->root().empty() ? (std::filesystem::path(db->root()) / file).string() : file;
}

const std::string& AudioSource::soundName() {
    Resolve();
    return name_;
}

const std::string& AudioSource::soundPath() {
    Resolve();
    return path_;
}

int AudioSource::Voice() {
    // A new back-end (start-up, device lost) has none of the old voices.
    if (voiceGeneration_ != AudioBackend::generation()) {
        voice_ = AudioBackend::Get().CreateVoice();
        voiceGeneration_ = AudioBackend::generation();
        applied_ = 1;  // a new voice starts at full volume
    }
    return voice_;
}

void AudioSource::Emit(const char* op) {
    if (!Engine::Current()) return;
    Trace& trace = Engine::Get().trace();
    if (trace.wanted()) trace.Emit("sound", {{"op", op}, {"name", soundName()}, {"value", volume}});
}

void AudioSource::Play() {
    Emit("play");
    if (clip.empty()) return;
    int v = Voice();
    if (v < 0) return;
    Resolve();
    applied_ = effectiveVolume();
    AudioBackend::Get().Play(v, name_, path_, loop, applied_);
}

void AudioSource::Stop() {
    Emit("stop");
    if (voiceGeneration_ == AudioBackend::generation() && voice_ >= 0)
        AudioBackend::Get().Stop(voice_);
}

bool AudioSource::isPlaying() const {
    return voiceGeneration_ == AudioBackend::generation() && voice_ >= 0 &&
           AudioBackend::Get().IsPlaying(voice_);
}

void AudioSource::Apply() {
    if (voiceGeneration_ != AudioBackend::generation() || voice_ < 0) return;
    float e = effectiveVolume();
    if (e == applied_) return;
    applied_ = e;
    AudioBackend::Get().SetVolume(voice_, e);
}

void AudioSource::SetVolume(float v) {
    v = v >= 0 ? std::min(v, 1.0f) : 0.0f;  // NaN reads as silence
    // The engine loop's volume is set every physics step: only a change is news.
    bool changed = v != volume;
    volume = v;
    if (changed) Emit("volume");
    Apply();
}

void AudioSource::SetMute(bool m) {
    mute = m;
    Emit(m ? "mute" : "unmute");
    Apply();
}

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    // A source on an inactive object falls silent, as it would if its object were gone.
    if (voiceGeneration_ == AudioBackend::generation() && voice_ >= 0)
        AudioBackend::Get().Stop(voice_);
}

void AudioSource::OnDestroy() {
    if (voiceGeneration_ == AudioBackend::generation() && voice_ >= 0)
        AudioBackend::Get().ReleaseVoice(voice_);
    voice_ = -1;
    voiceGeneration_ = 0;
}

void AudioSource::Fields(FieldReader& r) {
    r.Field("clip", clip);
    r.Field("loop", loop);
    r.Field("volume", volume);
    r.Field("mute", mute);
    r.Field("playOnAwake", playOnAwake);
    if (!(volume >= 0 && volume <= 1))
        r.Fail(r.pointer() + "/volume", "expected a volume from 0 to 1");
    // A clip that names nothing is caught at load, not by a silent game.
    const nlohmann::json* table = r.db().Document(kSoundTable);
    if (clip.empty() || !table || !table->contains("sounds") || !(*table)["sounds"].is_array())
        return;
    for (const auto& s : (*table)["sounds"])
        if (s.is_object() && (s.value("name", "") == clip || s.value("file", "") == clip)) return;
    if (LooksLikeFile(clip) && !r.db().root().empty() &&
        std::filesystem::is_regular_file(std::filesystem::path(r.db().root()) / clip))
        return;
    r.Fail(r.pointer() + "/clip", "expected a sound of " + std::string(kSoundTable) +
                                      " or a file under content/, not \"" + clip + "\"");
}
