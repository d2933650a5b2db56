#pragma once
#include <cstddef>
#include <cstdint>

// Sound as the mixer takes it: interleaved stereo 16-bit frames at VoiceMixer::kRate, read in
// order from the start.
class PcmSource {
  public:
    virtual ~PcmSource() = default;
    // Up to frames frames into out; none only at the end of the sound.
    virtual size_t Read(std::int16_t* out, size_t frames) = 0;
    // Back to the first frame; false when the sound cannot be read again.
    virtual bool Rewind() = 0;
};
