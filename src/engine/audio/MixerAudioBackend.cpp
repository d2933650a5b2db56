#include "engine/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/platform/Trace.h"

MixerAudioBackend::~MixerAudioBackend() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudioBackend::Open(std::string* error) {
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    Mix_Init(MIX_INIT_OGG);  // Ogg may also be built in; the load reports real failures
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        if (error) *error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    open_ = true;
    return true;
}

int MixerAudioBackend::CreateVoice() {
    if (!open_) return -1;
    if (!freeVoices_.empty()) {
        int v = freeVoices_.back();
        freeVoices_.pop_back();
        Mix_Volume(v, MIX_MAX_VOLUME);
        return v;
    }
    int v = nextVoice_++;
    int have = Mix_AllocateChannels(-1);
    if (v >= have) Mix_AllocateChannels(std::max(16, have * 2));
    Mix_Volume(v, MIX_MAX_VOLUME);
    return v;
}

void MixerAudioBackend::ReleaseVoice(int voice) {
    if (!Valid(voice)) return;
    Mix_HaltChannel(voice);
    freeVoices_.push_back(voice);
}

Mix_Chunk* MixerAudioBackend::Load(const std::string& name, const std::string& path) {
    auto it = chunks_.find(name);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    if (path.empty()) {
        Debug::Log("Audio: no file for the sound \"" + name + "\"");
    } else if (SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb")) {
        chunk = Mix_LoadWAV_RW(rw, 1);
        if (!chunk) Debug::Log("Audio: cannot decode " + path + ": " + Mix_GetError());
    } else {
        Debug::Log("Audio: cannot open " + path + ": " + SDL_GetError());
    }
    chunks_.emplace(name, chunk);
    return chunk;
}

bool MixerAudioBackend::Play(int voice, const std::string& name, const std::string& path, bool loop,
                             float volume) {
    if (!Valid(voice)) return false;
    Mix_Chunk* chunk = Load(name, path);
    if (!chunk) return false;
    SetVolume(voice, volume);
    // A busy channel is cut and restarted: the sound never overlaps itself.
    return Mix_PlayChannel(voice, chunk, loop ? -1 : 0) == voice;
}

void MixerAudioBackend::Stop(int voice) {
    if (Valid(voice)) Mix_HaltChannel(voice);
}

void MixerAudioBackend::SetVolume(int voice, float volume) {
    if (!Valid(voice)) return;
    float v = std::clamp(volume, 0.0f, 1.0f);
    Mix_Volume(voice, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
}

bool MixerAudioBackend::IsPlaying(int voice) const {
    return Valid(voice) && Mix_Playing(voice) != 0;
}

void MixerAudioBackend::PauseAll() {
    if (open_) Mix_Pause(-1);
}

void MixerAudioBackend::ResumeAll() {
    if (open_) Mix_Resume(-1);
}

int MixerAudioBackend::channels() const {
    return open_ ? Mix_AllocateChannels(-1) : 0;
}

int MixerAudioBackend::channelsPlaying() const {
    return open_ ? Mix_Playing(-1) : 0;
}
