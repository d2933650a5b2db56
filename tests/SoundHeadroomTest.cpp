// The loudest moment of the game, a train crash with its horn over the engine and the music,
// leaves headroom: the shipped sounds, decoded by SDL_mixer as the game plays them and summed at
// the game's volumes, never reach full scale, wherever in its loop the music and the engine are.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;  // what the game opens the device with

// A sound as 16-bit stereo samples, at the device's format.
std::vector<float> Decode(const std::string& name) {
    std::string path = std::string(FARELANE_SOURCE_CONTENT) + "/sounds/" + name + ".ogg";
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    std::vector<float> out;
    if (!c) return out;
    const auto* s = reinterpret_cast<const Sint16*>(c->abuf);
    out.assign(s, s + c->alen / 2);
    for (float& v : out) v /= 32768.0f;
    Mix_FreeChunk(c);
    return out;
}

float Peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

class SoundHeadroom : public testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << SDL_GetError();
        if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) != 0) GTEST_SKIP() << Mix_GetError();
        Mix_Init(MIX_INIT_OGG);
    }
    void TearDown() override {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

TEST_F(SoundHeadroom, ATrainCrashOverTheEngineAndTheMusicNeverClips) {
    const std::vector<float> crash = Decode("carcrash"), horn = Decode("train_horn"),
                             engine = Decode("engine"), music = Decode("bg_music");
    ASSERT_FALSE(crash.empty() || horn.empty() || engine.empty() || music.empty());
    // The engine loop plays at 0.9 while the car moves; the rest at full volume.
    constexpr float kEngine = 0.9f;
    // Where the horn started before the crash, and where the loops stood (seconds).
    const float hornLeads[] = {0, 0.2f, 0.5f, 1.0f};
    const float loopPhases[] = {0, 0.13f, 0.41f, 0.77f, 1.3f, 2.9f, 5.3f, 8.9f};
    long clipped = 0;
    float loudest = 0;
    for (float lead : hornLeads)
        for (float phase : loopPhases) {
            size_t h0 = static_cast<size_t>(lead * kRate) * 2;
            size_t l0 = static_cast<size_t>(phase * kRate) * 2;
            for (size_t i = 0; i < crash.size(); ++i) {
                float v = crash[i];
                if (h0 + i < horn.size()) v += horn[h0 + i];
                v += kEngine * engine[(l0 + i) % engine.size()] + music[(l0 + i) % music.size()];
                loudest = std::max(loudest, std::fabs(v));
                clipped += std::fabs(v) >= 1.0f;
            }
        }
    EXPECT_EQ(clipped, 0) << "samples at full scale; loudest " << loudest << " (crash peak "
                          << Peak(crash) << ", horn " << Peak(horn) << ", engine " << Peak(engine)
                          << ", music " << Peak(music) << ")";
    EXPECT_LT(loudest, 0.9f) << "under 1 dB of headroom";
}

}  // namespace
