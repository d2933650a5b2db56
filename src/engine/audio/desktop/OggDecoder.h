#pragma once
#include <vorbis/vorbisfile.h>

#include <memory>
#include <string>

#include "engine/audio/PcmSource.h"
#include "engine/audio/VoiceMixer.h"

struct SDL_RWops;
struct _SDL_AudioStream;

// An Ogg Vorbis file read through SDL_RWops (so a phone build reads it out of its package) and
// decoded with libvorbisfile, converted by SDL to the mixer's 44.1 kHz stereo as it goes.
class OggDecoder : public PcmSource {
  public:
    // Null, with the reason in *error, when the file cannot be opened or is no Ogg Vorbis.
    static std::unique_ptr<OggDecoder> Open(const std::string& path, std::string* error);
    // The whole sound, decoded; null (the reason in *error) as for Open.
    static std::shared_ptr<PcmClip> DecodeAll(const std::string& path, std::string* error);
    ~OggDecoder() override;
    OggDecoder(const OggDecoder&) = delete;
    OggDecoder& operator=(const OggDecoder&) = delete;

    size_t Read(std::int16_t* out, size_t frames) override;
    bool Rewind() override;

  private:
    OggDecoder() = default;
    // Decodes the next piece into the converter; at the end (or a fault) flushes it.
    void Decode();

    SDL_RWops* rw_ = nullptr;
    OggVorbis_File file_{};
    bool open_ = false;
    _SDL_AudioStream* convert_ = nullptr;
    bool ended_ = false;
};
