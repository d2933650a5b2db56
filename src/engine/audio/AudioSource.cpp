#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/audio/AudioBackend.h"
#include "engine/content/FieldReader.h"
#include "engine/core/CapacityPool.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Trace.h"

REGISTER_COMPONENT(AudioSource);

namespace {
const std::string kSoundTable = "sounds/sounds.json";

bool LooksLikeFile(const std::string& clip) {
    return clip.find('/') != std::string::npos || clip.find('.') != std::string::npos;
}

// The string member of a table entry, or empty.
std::string_view Member(const nlohmann::json& entry, const char* key) {
    auto it = entry.find(key);
    return it != entry.end() && it->is_string()
               ? std::string_view(it->get_ref<const std::string&>())
               : std::string_view();
}

// The file name without its last extension, as std::filesystem's stem() has it.
std::string_view Stem(std::string_view file) {
    auto slash = file.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? file : file.substr(slash + 1);
    if (name == "." || name == "..") return name;
    auto dot = name.find_last_of('.');
    return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}
}  // namespace

// The strings keep the room of a source gone before: clones of templates with sounds allocate
// nothing when they resolve.
AudioSource::AudioSource() {
    CapacityPool<std::string>::Take(resolvedFor_);
    CapacityPool<std::string>::Take(name_);
    CapacityPool<std::string>::Take(path_);
}

AudioSource::~AudioSource() {
    CapacityPool<std::string>::Give(resolvedFor_);
    CapacityPool<std::string>::Give(name_);
    CapacityPool<std::string>::Give(path_);
}

void AudioSource::Resolve() {
    if (resolved_ && resolvedFor_ == clip) return;
    resolved_ = true;
    resolvedFor_ = clip;
    name_ = clip;
    path_.clear();
    std::string_view file;
    const ContentDb* db = gameObject() ? gameObject()->scene().content() : nullptr;
    const nlohmann::json* table = db ? db->Document(kSoundTable) : nullptr;
    auto sounds =
        table && table->is_object() ? table->find("sounds") : nlohmann::json::const_iterator();
    if (table && table->is_object() && sounds != table->end() && sounds->is_array()) {
        for (const auto& s : *sounds) {
            if (!s.is_object()) continue;
            std::string_view n = Member(s, "name"), f = Member(s, "file");
            // A table name, or a file the table knows (then the name is the table's).
            if (n == clip || (!f.empty() && f == clip)) {
                name_.assign(n);
                file = f;
                break;
            }
        }
    }
    if (file.empty() && LooksLikeFile(clip)) {
        file = clip;
        name_.assign(Stem(clip));
    }
    if (file.empty()) return;
    if (db && !db->root().empty()) {
        // root/file, as std::filesystem would join them, into the room path_ has.
        path_.assign(db->root());
        if (file.front() == '/') {
            path_.assign(file);
            return;
        }
        if (path_.back() != '/') path_ += '/';
    }
    path_.append(file);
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
    Trace* trace = gameObject() ? gameObject()->scene().traceIfAny() : nullptr;
    if (trace && trace->wanted()) trace->Emit("sound", {{"op", op}, {"name", soundName()}, {"value", volume}});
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

void AudioSource::Start() {
    // At load, so that the first play during the game has nothing left to work out.
    if (!clip.empty()) {
        Resolve();
        Voice();
    }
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
