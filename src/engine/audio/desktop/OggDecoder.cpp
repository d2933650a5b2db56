/*
 * Turns an Ogg Vorbis file into 16-bit stereo frames at the mixer's rate. Open joins an SDL file,
 * libvorbisfile and an SDL converter; Read calls Decode until the converter holds enough, and
 * DecodeAll repeats Read up to the end. Once ended_ is set nothing more is decoded until Rewind
 * clears it.
 */
#include "engine/audio/desktop/OggDecoder.h"

#include <SDL.h>

namespace {

size_t ReadRw(void* to, size_t size, size_t count, void* rw) {
    return SDL_RWread(static_cast<SDL_RWops*>(rw), to, size, count);
}
int SeekRw(void* rw, ogg_int64_t offset, int whence) {
    // libvorbisfile expects 0 or -1 as fseek gives, while SDL returns the new position.
    return SDL_RWseek(static_cast<SDL_RWops*>(rw), offset, whence) < 0 ? -1 : 0;
}
long TellRw(void* rw) {
    return static_cast<long>(SDL_RWtell(static_cast<SDL_RWops*>(rw)));
}

constexpr size_t kFrameBytes = 2 * sizeof(std::int16_t);

}  // namespace

std::unique_ptr<OggDecoder> OggDecoder::Open(const std::string& path, std::string* error) {
    // Owned from the start, so each early return below frees just what was opened so far.
    std::unique_ptr<OggDecoder> d(new OggDecoder);
    d->rw_ = SDL_RWFromFile(path.c_str(), "rb");
    if (!d->rw_) {
        *error = std::string("cannot open ") + path + ": " + SDL_GetError();
        return nullptr;
    }
    // The file is closed by the destructor, not by libvorbisfile.
    ov_callbacks io{ReadRw, SeekRw, nullptr, TellRw};
    if (int rc = ov_open_callbacks(d->rw_, &d->file_, nullptr, 0, io); rc != 0) {
        *error = "cannot decode " + path + ": no Ogg Vorbis sound (" + std::to_string(rc) + ")";
        return nullptr;
    }
    d->open_ = true;
    const vorbis_info* info = ov_info(&d->file_, -1);
    if (!info || info->channels < 1 || info->rate < 1) {
        *error = "cannot decode " + path + ": no channels or rate";
        return nullptr;
    }
    d->convert_ = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(info->channels),
                                     static_cast<int>(info->rate), AUDIO_S16SYS, 2,
                                     VoiceMixer::kRate);
    if (!d->convert_) {
        *error = "cannot decode " + path + ": " + SDL_GetError();
        return nullptr;
    }
    return d;
}

std::shared_ptr<PcmClip> OggDecoder::DecodeAll(const std::string& path, std::string* error) {
    std::unique_ptr<OggDecoder> d = Open(path, error);
    if (!d) return nullptr;
    auto clip = std::make_shared<PcmClip>();
    constexpr size_t kPiece = 4096;
    for (;;) {
        size_t at = clip->samples.size();
        clip->samples.resize(at + kPiece * 2);
        size_t got = d->Read(clip->samples.data() + at, kPiece);
        clip->samples.resize(at + got * 2);
        // A short read means the end: 10000 frames arrive as 4096, 4096 and 1808.
        if (got < kPiece) break;
    }
    clip->samples.shrink_to_fit();
    return clip;
}

OggDecoder::~OggDecoder() {
    if (convert_) SDL_FreeAudioStream(convert_);
    // Before the file is closed, and only if libvorbisfile opened it.
    if (open_) ov_clear(&file_);
    if (rw_) SDL_RWclose(rw_);
}

void OggDecoder::Decode() {
    char piece[4096];
    int section = 0;
    const int bigEndian = SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0;
    // Asks for signed 2-byte samples in the machine's own byte order, to match AUDIO_S16SYS.
    long n = ov_read(&file_, piece, sizeof piece, bigEndian, 2, 1, &section);
    if (n > 0) {
        SDL_AudioStreamPut(convert_, piece, static_cast<int>(n));
        return;
    }
    if (n == OV_HOLE) return;  // a gap in the data: go on after it
    // The end, or a fault that ends the sound where it is.
    ended_ = true;
    // Releases the last samples the converter holds back for resampling, so the tail is not lost.
    SDL_AudioStreamFlush(convert_);
}

size_t OggDecoder::Read(std::int16_t* out, size_t frames) {
    const int wanted = static_cast<int>(frames * kFrameBytes);
    while (!ended_ && SDL_AudioStreamAvailable(convert_) < wanted) Decode();
    int got = SDL_AudioStreamGet(convert_, out, wanted);
    return got > 0 ? static_cast<size_t>(got) / kFrameBytes : 0;
}

bool OggDecoder::Rewind() {
    if (ov_pcm_seek(&file_, 0) != 0) return false;
    // Drops converted samples still waiting, so the next Read begins at the first frame. A failed
    // seek returns before this and leaves the converter and ended_ as they were.
    SDL_AudioStreamClear(convert_);
    ended_ = false;
    return true;
}
