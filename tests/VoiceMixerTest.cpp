/*
 * Checks how a VoiceMixer fills interleaved 16-bit stereo buffers from clips held in memory and
 * from streams read on demand. A test grows the mixer to the voices it needs before starting
 * sounds by index, then pulls frames and compares them with numbers worked out by hand. Because
 * the ramp sounds number their own frames, a skipped, repeated or restarted frame shows up as a
 * wrong value. Successive pulls continue from the mixer's state, so the order of calls within a
 * test matters.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/VoiceMixer.h"

namespace {

// A clip whose left and right samples are the frame's number and its negative, so that where
// each output frame came from can be read off it.
std::shared_ptr<const PcmClip> Ramp(int frames, int first = 1) {
    auto clip = std::make_shared<PcmClip>();
    for (int i = 0; i < frames; ++i) {
        // Counting from 1 by default keeps real frames distinct from the zeros of silence.
        clip->samples.push_back(static_cast<std::int16_t>(first + i));
        clip->samples.push_back(static_cast<std::int16_t>(-(first + i)));
    }
    return clip;
}

// A stream of the same ramp, read in pieces of at most `piece` frames.
class RampStream : public PcmSource {
  public:
    RampStream(int frames, size_t piece, int* rewinds) : frames_(frames), piece_(piece),
                                                         rewinds_(rewinds) {}
    size_t Read(std::int16_t* out, size_t frames) override {
        // With 3 frames and a piece of 2, successive large requests return 2, 1 and then 0, so a
        // short read alone does not mean the end.
        size_t n = std::min({frames, piece_, static_cast<size_t>(frames_ - at_)});
        for (size_t i = 0; i < n; ++i, ++at_) {
            out[2 * i] = static_cast<std::int16_t>(at_ + 1);
            out[2 * i + 1] = static_cast<std::int16_t>(-(at_ + 1));
        }
        return n;
    }
    bool Rewind() override {
        at_ = 0;
        // The count lives in the test, since the stream itself is handed over to the mixer.
        ++*rewinds_;
        return true;
    }

  private:
    int frames_, at_ = 0;
    size_t piece_;
    int* rewinds_;
};

std::vector<int> Left(VoiceMixer& mixer, size_t frames) {
    // The 99 fill exposes frames the mixer leaves unwritten: 99 on both sides fails the
    // opposite-sign check below, while silence passes it.
    std::vector<std::int16_t> out(frames * 2, 99);
    mixer.Mix(out.data(), frames);
    std::vector<int> left;
    for (size_t i = 0; i < frames; ++i) {
        EXPECT_EQ(out[2 * i + 1], -out[2 * i]) << "frame " << i;
        left.push_back(out[2 * i]);
    }
    return left;
}

TEST(VoiceMixer, AClipPlaysOnceOrLoopsAcrossTheEndOfABuffer) {
    struct Case {
        const char* name;
        bool loop;
        std::vector<int> first, second;
    } cases[] = {
        {"once", false, {1, 2, 3, 4}, {5, 0, 0, 0}},
        {"looping", true, {1, 2, 3, 4}, {5, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        VoiceMixer mixer;
        mixer.Grow(1);
        mixer.Play(0, Ramp(5), c.loop);
        EXPECT_EQ(Left(mixer, 4), c.first) << c.name;
        EXPECT_EQ(Left(mixer, 4), c.second) << c.name;
        EXPECT_EQ(mixer.IsPlaying(0), c.loop) << c.name;
    }
}

TEST(VoiceMixer, AStreamIsReadInPiecesAndRewoundToLoop) {
    VoiceMixer mixer;
    mixer.Grow(1);
    int rewinds = 0;
    mixer.Play(0, std::make_unique<RampStream>(3, 2, &rewinds), true);
    EXPECT_EQ(Left(mixer, 7), (std::vector<int>{1, 2, 3, 1, 2, 3, 1}));
    // Seven frames are 3 + 3 + 1, so the stream starts over twice.
    EXPECT_EQ(rewinds, 2);
    mixer.Play(0, std::make_unique<RampStream>(3, 2, &rewinds), false);
    EXPECT_EQ(Left(mixer, 5), (std::vector<int>{1, 2, 3, 0, 0}));
    EXPECT_FALSE(mixer.IsPlaying(0));
}

TEST(VoiceMixer, AnEmptySoundEndsEvenWhenLooping) {
    VoiceMixer mixer;
    mixer.Grow(2);
    int rewinds = 0;
    // A loop over no frames can never fill the buffer, so the mixer has to give up on it instead
    // of rewinding forever.
    mixer.Play(0, Ramp(0), true);
    mixer.Play(1, std::make_unique<RampStream>(0, 4, &rewinds), true);
    EXPECT_EQ(Left(mixer, 3), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(mixer.playing(), 0);
}

TEST(VoiceMixer, PlayingAgainRestartsAndStopSilences) {
    VoiceMixer mixer;
    mixer.Grow(1);
    mixer.Play(0, Ramp(10), false);
    EXPECT_EQ(Left(mixer, 3), (std::vector<int>{1, 2, 3}));
    // Three frames are already used; carrying on would give 4 and 5.
    mixer.Play(0, Ramp(10), false);
    EXPECT_EQ(Left(mixer, 2), (std::vector<int>{1, 2}));
    mixer.Stop(0);
    EXPECT_EQ(Left(mixer, 2), (std::vector<int>{0, 0}));
    EXPECT_FALSE(mixer.IsPlaying(0));
}

TEST(VoiceMixer, AMutedOrPausedVoiceKeepsItsPlaceDifferently) {
    VoiceMixer mixer;
    mixer.Grow(1);
    mixer.Play(0, Ramp(10, 100), false);
    // Muted, it goes on in silence; paused, it holds where it is.
    mixer.SetVolume(0, 0);
    EXPECT_EQ(Left(mixer, 2), (std::vector<int>{0, 0}));
    mixer.SetVolume(0, 1);
    mixer.SetPaused(true);
    EXPECT_EQ(Left(mixer, 2), (std::vector<int>{0, 0}));
    EXPECT_TRUE(mixer.IsPlaying(0));
    mixer.SetPaused(false);
    // Muting used up 100 and 101, the pause used nothing.
    EXPECT_EQ(Left(mixer, 2), (std::vector<int>{102, 103}));
    mixer.SetVolume(0, 0.5f);
    // The right side must be exactly -52 as well, so halves are cut towards zero: -52.5 may not
    // become -53.
    EXPECT_EQ(Left(mixer, 2), (std::vector<int>{52, 52}));  // 104 / 2, 105 / 2 rounded down
}

TEST(VoiceMixer, VoicesAddUpAndTheSumIsClippedTo16Bits) {
    VoiceMixer mixer;
    mixer.Grow(3);
    auto loud = std::make_shared<PcmClip>();
    loud->samples = {30000, -30000, 30000, -30000};
    mixer.Play(0, loud, false);
    mixer.Play(1, loud, false);
    mixer.Play(2, Ramp(2), false);
    std::vector<std::int16_t> out(4);
    // Mixed directly because clipped sides are not exact opposites: 30000 + 30000 + 1 stops at
    // 32767, its negative at -32768.
    mixer.Mix(out.data(), 2);
    EXPECT_EQ(out, (std::vector<std::int16_t>{32767, -32768, 32767, -32768}));
    mixer.Play(0, Ramp(2, 10), false);
    mixer.Play(1, Ramp(2, 20), false);
    mixer.Mix(out.data(), 2);
    // Voice 2 has run out by now, leaving 10 + 20 and 11 + 21.
    EXPECT_EQ(out, (std::vector<std::int16_t>{30, -30, 32, -32}));
}

}  // namespace
