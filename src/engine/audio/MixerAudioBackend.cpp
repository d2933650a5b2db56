/*
 * Plays voices through SDL_mixer, where a voice's number is also its channel's. Play first offers
 * the sound to the single music stream and otherwise puts a decoded chunk on the channel. Chunks
 * and streams are cached by sound name until the destructor frees them. streamVoice_ says which
 * voice the stream belongs to, and stopping, volume and playing checks depend on it. Until Open
 * succeeds, Valid turns every voice away.
 */
#include "engine/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/platform/QuietStderr.h"
#include "engine/platform/Trace.h"

// Undoes Open in reverse. Playback halts before the sounds it reads are freed, and they are freed
// while the mixer is still open. Null entries are loads that failed.
MixerAudioBackend::~MixerAudioBackend() {
    if (!open_) return;
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& [name, music] : streams_)
        if (music) Mix_FreeMusic(music);
    streams_.clear();
    for (auto& [name, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudioBackend::Open(std::string* error) {
    if (open_) return true;
    // Without a sound card the device libraries print their search; the game's own line says
    // it (AudioBackend).
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    Mix_Init(MIX_INIT_OGG);  // Ogg may also be built in; the load reports real failures
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        if (error) *error = Mix_GetError();
        // Takes back both initialisations; open_ is still false, so Open may be called again.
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
        // The channel still has the volume of its last owner.
        Mix_Volume(v, MIX_MAX_VOLUME);
        return v;
    }
    int v = nextVoice_++;
    int have = Mix_AllocateChannels(-1);
    // Asking with -1 only reports the count. With 8 channels, voice 8 raises it to 16, and voice
    // 16 then raises it to 32.
    if (v >= have) Mix_AllocateChannels(std::max(16, have * 2));
    Mix_Volume(v, MIX_MAX_VOLUME);
    return v;
}

void MixerAudioBackend::ReleaseVoice(int voice) {
    if (!Valid(voice)) return;
    if (voice == streamVoice_) StopStream();
    // Halted before the number is handed on, so the next owner starts silent.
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
        // The 1 has SDL_mixer close the file, whether or not decoding succeeds.
        chunk = Mix_LoadWAV_RW(rw, 1);
        if (!chunk) Debug::Log("Audio: cannot decode " + path + ": " + Mix_GetError());
    } else {
        Debug::Log("Audio: cannot open " + path + ": " + SDL_GetError());
    }
    // A failure is stored as null, so each bad sound is logged once and later plays fail quietly.
    chunks_.emplace(name, chunk);
    return chunk;
}

Mix_Music* MixerAudioBackend::Stream(int voice, const std::string& name, const std::string& path) {
    auto known = long_.find(name);
    if (known == long_.end()) {
        // A file that can't be opened keeps size 0 and counts as short, which leaves Load to
        // report the problem.
        long long size = 0;
        if (SDL_RWops* rw = path.empty() ? nullptr : SDL_RWFromFile(path.c_str(), "rb")) {
            size = SDL_RWsize(rw);
            SDL_RWclose(rw);
        }
        // Measured once per name. A file of exactly 65536 bytes is still decoded whole; one byte
        // more makes it a stream.
        known = long_.emplace(name, size > kStreamBytes).first;
    }
    if (!known->second) return nullptr;
    // The one stream: taken over from a voice that has stopped, shared with none that sounds.
    if (streamVoice_ >= 0 && streamVoice_ != voice && Mix_PlayingMusic()) return nullptr;
    auto it = streams_.find(name);
    if (it == streams_.end()) {
        Mix_Music* music = nullptr;
        if (SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb")) {
            music = Mix_LoadMUS_RW(rw, 1);  // keeps the file open to read as it plays
            if (!music) Debug::Log("Audio: cannot stream " + path + ": " + Mix_GetError());
        }
        // Not streamed after all: decoded whole, as short sounds are.
        if (!music) long_[name] = false;
        // When opening failed, long_ is now false, so later calls return before they reach this
        // null entry.
        it = streams_.emplace(name, music).first;
    }
    return it->second;
}

void MixerAudioBackend::StopStream() {
    Mix_HaltMusic();
    streamVoice_ = -1;
}

bool MixerAudioBackend::Play(int voice, const std::string& name, const std::string& path, bool loop,
                             float volume) {
    if (!Valid(voice)) return false;
    if (Mix_Music* music = Stream(voice, name, path)) {
        // The voice may still be sounding a short clip on its own channel.
        Mix_HaltChannel(voice);
        // Set before SetVolume, which passes the level to the music only for the voice that holds
        // the stream.
        streamVoice_ = voice;
        SetVolume(voice, volume);
        // Restarts from the beginning when it was playing already, as a channel does.
        return Mix_PlayMusic(music, loop ? -1 : 1) == 0;
    }
    // The voice is moving from a streamed sound to a decoded one; without this both would sound.
    if (voice == streamVoice_) StopStream();
    Mix_Chunk* chunk = Load(name, path);
    if (!chunk) return false;
    SetVolume(voice, volume);
    // A busy channel is cut and restarted: the sound never overlaps itself.
    return Mix_PlayChannel(voice, chunk, loop ? -1 : 0) == voice;
}

void MixerAudioBackend::Stop(int voice) {
    if (!Valid(voice)) return;
    if (voice == streamVoice_) StopStream();
    Mix_HaltChannel(voice);
}

void MixerAudioBackend::SetVolume(int voice, float volume) {
    if (!Valid(voice)) return;
    float v = std::clamp(volume, 0.0f, 1.0f);
    // MIX_MAX_VOLUME is 128, so 0.3 gives 38.4 and is rounded to 38.
    int level = static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
    // The channel keeps the voice's volume even while the stream plays for it.
    Mix_Volume(voice, level);
    if (voice == streamVoice_) Mix_VolumeMusic(level);
}

bool MixerAudioBackend::IsPlaying(int voice) const {
    if (!Valid(voice)) return false;
    // A stream that ends by itself leaves streamVoice_ set, so the mixer has to be asked.
    if (voice == streamVoice_) return Mix_PlayingMusic() != 0;
    return Mix_Playing(voice) != 0;
}

void MixerAudioBackend::PauseAll() {
    if (!open_) return;
    Mix_Pause(-1);
    Mix_PauseMusic();
}

void MixerAudioBackend::ResumeAll() {
    if (!open_) return;
    Mix_Resume(-1);
    Mix_ResumeMusic();
}

int MixerAudioBackend::channels() const {
    return open_ ? Mix_AllocateChannels(-1) : 0;
}

int MixerAudioBackend::channelsPlaying() const {
    if (!open_) return 0;
    // Mix_Playing(-1) counts channels only, so the stream is added separately.
    return Mix_Playing(-1) + (streamVoice_ >= 0 && Mix_PlayingMusic() ? 1 : 0);
}
