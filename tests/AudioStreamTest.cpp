/*
 * Checks how MixerAudioBackend shares out SDL_mixer's single music stream. A file larger than
 * kStreamBytes takes the stream if it is free; other sounds are decoded onto their voice's
 * channel. The tests set the backend's view, streamingVoice and IsPlaying, against SDL_mixer's,
 * Mix_PlayingMusic and Mix_Playing.
 */
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "TestRun.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/platform/Trace.h"

namespace fs = std::filesystem;

namespace {

// The music is streamed on SDL_mixer's one music stream, everything short on a channel; on the
// dummy device, so what sounds is SDL_mixer's own account.
class AudioStreamTest : public testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        auto m = std::make_unique<MixerAudioBackend>();
        std::string error;
        if (!m->Open(&error)) GTEST_SKIP() << "no audio device: " << error;
        mixer = m.get();
        run.SetSound(std::move(m));
    }

    static std::string Sound(const char* name) {
        return std::string(FARELANE_SOURCE_CONTENT) + "/sounds/" + name + ".ogg";
    }

    TestRun run;
    MixerAudioBackend* mixer = nullptr;
};

TEST_F(AudioStreamTest, TheMusicStreamsAndShortSoundsStayOnChannels) {
    // The rest relies on these two files lying on either side of the limit. If a new encoding
    // moved one across, the test stops here with a clear cause.
    ASSERT_GT(static_cast<long long>(fs::file_size(Sound("bg_music"))),
              MixerAudioBackend::kStreamBytes);
    ASSERT_LE(static_cast<long long>(fs::file_size(Sound("click"))),
              MixerAudioBackend::kStreamBytes);
    int music = mixer->CreateVoice();
    int click = mixer->CreateVoice();
    ASSERT_TRUE(mixer->Play(music, "bg_music", Sound("bg_music"), true, 0.4f));
    ASSERT_TRUE(mixer->Play(click, "click", Sound("click"), false, 1));

    EXPECT_EQ(mixer->streamingVoice(), music);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_Playing(music), 0);  // nothing decoded onto its channel
    EXPECT_EQ(Mix_Playing(click), 1);
    EXPECT_TRUE(mixer->IsPlaying(music));
    EXPECT_EQ(mixer->channelsPlaying(), 2);
    // The stream has a volume apart from the channels', so the voice's level must reach
    // Mix_VolumeMusic: 0.4 of 128 is 51.2, plus 0.5, cut to 51.
    const int level = static_cast<int>(0.4f * MIX_MAX_VOLUME + 0.5f);
    EXPECT_EQ(Mix_VolumeMusic(-1), level);
    mixer->SetVolume(music, 0);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);

    // SDL_mixer pauses channels and music through separate calls, so PauseAll and ResumeAll have
    // to cover both.
    mixer->PauseAll();
    EXPECT_EQ(Mix_PausedMusic(), 1);
    mixer->ResumeAll();
    EXPECT_EQ(Mix_PausedMusic(), 0);

    mixer->Stop(music);
    EXPECT_FALSE(mixer->IsPlaying(music));
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(AudioStreamTest, AVoiceThatTurnsToAShortSoundLetsTheStreamGo) {
    int v = mixer->CreateVoice();
    ASSERT_TRUE(mixer->Play(v, "bg_music", Sound("bg_music"), true, 1));
    // The voice moves from the stream to its channel. Were the stream not stopped, the music would
    // go on under the click with no voice left to control it.
    ASSERT_TRUE(mixer->Play(v, "click", Sound("click"), false, 1));
    EXPECT_EQ(mixer->streamingVoice(), -1);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(Mix_Playing(v), 1);
}

TEST_F(AudioStreamTest, ASecondLongSoundWhileTheStreamPlaysIsDecodedOntoItsChannel) {
    fs::path dir = fs::temp_directory_path() / ("farelane-stream-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // A copy under another name serves as a second file above the limit.
    fs::copy_file(Sound("bg_music"), dir / "other.ogg", fs::copy_options::overwrite_existing);
    int music = mixer->CreateVoice();
    int other = mixer->CreateVoice();
    ASSERT_TRUE(mixer->Play(music, "bg_music", Sound("bg_music"), true, 1));
    ASSERT_TRUE(mixer->Play(other, "other", (dir / "other.ogg").string(), false, 1));
    EXPECT_EQ(mixer->streamingVoice(), music);
    EXPECT_EQ(Mix_Playing(other), 1);
    EXPECT_TRUE(mixer->IsPlaying(music));
    // Once the stream's voice is quiet, the next long sound takes the stream over.
    mixer->Stop(music);
    // This voice was on its channel a moment ago; playing it again moves it to the free stream.
    ASSERT_TRUE(mixer->Play(other, "other", (dir / "other.ogg").string(), false, 1));
    EXPECT_EQ(mixer->streamingVoice(), other);
    EXPECT_FALSE(mixer->IsPlaying(music));
    // Drops the backend, so mixer must not be used after this line.
    run.SetSound(nullptr);  // the mixer closes the files it streamed
    fs::remove_all(dir);
}

}  // namespace
