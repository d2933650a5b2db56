#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/PcmSource.h"

// Sounds decoded whole, shared by every voice that plays them.
struct PcmClip {
    std::vector<std::int16_t> samples;  // interleaved stereo
    size_t frames() const { return samples.size() / 2; }
};

// Adds up the voices' sounds into the device's buffer: 44.1 kHz stereo 16-bit. A voice plays a
// clip (decoded whole) or a stream (decoded as it plays), once or looping, at its volume; the
// sum is clipped to 16 bits. Not thread-safe: the device's callback and the game share it under
// the device's lock.
class VoiceMixer {
  public:
    static constexpr int kRate = 44100;

    // Voice numbers count from 0; Grow makes room for voices up to count - 1.
    void Grow(int count);
    int voices() const { return static_cast<int>(voices_.size()); }
    // Starts the clip (or stream) from its beginning, cutting what the voice played.
    void Play(int voice, std::shared_ptr<const PcmClip> clip, bool loop);
    void Play(int voice, std::unique_ptr<PcmSource> stream, bool loop);
    void Stop(int voice);
    // 0..1.
    void SetVolume(int voice, float volume);
    bool IsPlaying(int voice) const;
    int playing() const;
    // Paused voices keep their place and add nothing.
    void SetPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }

    // Fills out with frames frames of the sum.
    void Mix(std::int16_t* out, size_t frames);

  private:
    struct Voice {
        std::shared_ptr<const PcmClip> clip;
        std::unique_ptr<PcmSource> stream;
        size_t at = 0;  // the clip's next frame
        bool loop = false, playing = false;
        float volume = 1;
    };
    bool Valid(int voice) const { return voice >= 0 && voice < voices(); }
    // Adds the voice's next frames to sum; ends or loops it at the end of its sound.
    void Add(Voice& v, std::int32_t* sum, size_t frames);

    std::vector<Voice> voices_;
    std::vector<std::int32_t> sum_;
    std::vector<std::int16_t> read_;
    bool paused_ = false;
};
