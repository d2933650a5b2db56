/*
 * Plays real sound files through MixerAudioBackend and compares its answers with SDL_mixer's own
 * state. The fixture opens the backend, keeps a plain pointer to it and hands ownership to the
 * TestRun; tests then drive it directly or through an AudioSource. A voice number is also the
 * channel number, so the tests pass voices straight to the Mix_ calls.
 */
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "TestRun.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/loop/Engine.h"

namespace {

// The real mixer on SDL's dummy device: the channel rules are SDL_mixer's own, not ours.
class AudioMixerTest : public testing::Test {
  protected:
    void SetUp() override {
        // The final 0 keeps a driver already chosen in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        auto m = std::make_unique<MixerAudioBackend>();
        std::string error;
        if (!m->Open(&error)) GTEST_SKIP() << "no audio device: " << error;
        // Taken before the move, which empties m; it stays valid as long as run keeps this
        // backend.
        mixer = m.get();
        run.SetSound(std::move(m));
    }

    static std::string Sound(const char* name) {
        return std::string(FARELANE_SOURCE_CONTENT) + "/sounds/" + name + ".ogg";
    }

    TestRun run;
    MixerAudioBackend* mixer = nullptr;
};

TEST_F(AudioMixerTest, ASoundPlayedTwiceRestartsOnItsOneChannel) {
    int click = mixer->CreateVoice();
    int music = mixer->CreateVoice();
    ASSERT_TRUE(mixer->Play(click, "click", Sound("click"), false, 1));
    ASSERT_TRUE(mixer->Play(click, "click", Sound("click"), false, 1));
    ASSERT_TRUE(mixer->Play(music, "bg_music", Sound("bg_music"), true, 0.4f));

    EXPECT_EQ(mixer->channelsPlaying(), 2);
    EXPECT_TRUE(mixer->IsPlaying(click));
    EXPECT_EQ(mixer->cachedSounds(), 2u);  // decoded once each
    // A volume of -1 only reads the level. The maximum is 128, so 0.4 gives 51.2 + 0.5, cut to 51.
    EXPECT_EQ(Mix_Volume(music, -1), static_cast<int>(0.4f * MIX_MAX_VOLUME + 0.5f));
}

TEST_F(AudioMixerTest, MutedSourceKeepsItsChannelPlayingAtZero) {
    Engine& engine = run.engine();
    auto* s = engine.scene().CreateObject("Engine")->AddComponent<AudioSource>();
    // An absolute file under content/ plays as well as a table name.
    s->clip = Sound("engine");
    s->loop = true;
    s->volume = 0.9f;
    s->Play();
    ASSERT_TRUE(s->isPlaying());
    s->SetMute(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(mixer->channelsPlaying(), 1);
    // The source has the only voice, so it sits on channel 0.
    EXPECT_EQ(Mix_Volume(0, -1), 0);
    s->SetMute(false);
    EXPECT_EQ(Mix_Volume(0, -1), static_cast<int>(0.9f * MIX_MAX_VOLUME + 0.5f));
}

TEST_F(AudioMixerTest, ChannelsGrowWithTheSources) {
    int last = -1;
    for (int i = 0; i < 40; ++i) last = mixer->CreateVoice();
    // Voices count up from 0, so the fortieth is 39. SDL_mixer starts with 8 channels by default,
    // too few for this one to play on.
    EXPECT_EQ(last, 39);
    EXPECT_GE(mixer->channels(), 40);
    EXPECT_TRUE(mixer->Play(last, "click", Sound("click"), false, 1));
    EXPECT_TRUE(mixer->IsPlaying(last));
}

TEST_F(AudioMixerTest, PauseHoldsEveryChannel) {
    int v = mixer->CreateVoice();
    ASSERT_TRUE(mixer->Play(v, "engine", Sound("engine"), true, 1));
    mixer->PauseAll();
    EXPECT_EQ(Mix_Paused(v), 1);
    mixer->ResumeAll();
    EXPECT_EQ(Mix_Paused(v), 0);
    EXPECT_TRUE(mixer->IsPlaying(v));
}

TEST_F(AudioMixerTest, AMissingFileIsLoggedOnceAndIgnored) {
    Engine& engine = run.engine();
    int logs = 0;
    engine.trace().AddListener(
        [&](const std::string& kind, const nlohmann::json&) { logs += kind == "log"; });
    int v = mixer->CreateVoice();
    EXPECT_FALSE(mixer->Play(v, "nothing", Sound("no_such_sound"), false, 1));
    // The second try fails like the first but must not log again, or a sound played often would
    // flood the trace.
    EXPECT_FALSE(mixer->Play(v, "nothing", Sound("no_such_sound"), false, 1));
    EXPECT_FALSE(mixer->IsPlaying(v));
    EXPECT_EQ(logs, 1);
}

}  // namespace
