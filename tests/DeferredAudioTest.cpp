/*
 * Checks an audio back-end that takes calls before a real device exists and hands them on once one
 * opens. Each test passes in a factory, plays on some voices, then calls Open, which runs the
 * factory. The recording device shows what got through; the last test has a factory that yields
 * nothing, and the same calls must still be answered.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/DeferredAudioBackend.h"
#include "engine/audio/RecordingAudioBackend.h"

namespace {

// A device opened late: what was asked for before it opened reaches it as a player would hear it.
struct Late {
    // Null until the factory runs. The back-end owns the object and this only watches it. The
    // factory captures this, so a Late must stay where it was built.
    RecordingAudioBackend* device = nullptr;
    DeferredAudioBackend sound{[this](std::string*) {
        auto d = std::make_unique<RecordingAudioBackend>();
        device = d.get();
        return std::unique_ptr<AudioBackend>(std::move(d));
    }};
};

TEST(DeferredAudioTest, OnlyTheLoopsStillPlayingStartWhenTheDeviceOpens) {
    Late late;
    int music = late.sound.CreateVoice();
    int click = late.sound.CreateVoice();
    int engine = late.sound.CreateVoice();
    int gone = late.sound.CreateVoice();
    EXPECT_TRUE(late.sound.Play(music, "bg_music", "music.ogg", true, 1));
    late.sound.SetVolume(music, 0.25f);  // the sound switch turned it down meanwhile
    // A one-shot is accepted but not held for later: IsPlaying says false for it below, while the
    // waiting loop says true.
    EXPECT_TRUE(late.sound.Play(click, "click", "click.ogg", false, 1));
    late.sound.Play(engine, "engine", "engine.ogg", true, 1);
    late.sound.Stop(engine);
    late.sound.Play(gone, "spinning", "spinning.ogg", true, 1);
    late.sound.ReleaseVoice(gone);
    EXPECT_TRUE(late.sound.IsPlaying(music));
    EXPECT_FALSE(late.sound.IsPlaying(click));
    EXPECT_FALSE(late.sound.IsPlaying(engine));
    EXPECT_EQ(late.device, nullptr);

    ASSERT_TRUE(late.sound.Open());
    ASSERT_NE(late.device, nullptr);
    // Four voices were asked to play and one call arrives: click was no loop, engine was stopped
    // and gone was released. The volume comes inside that call, 0.25 in place of the 1 given to
    // Play.
    ASSERT_EQ(late.device->calls().size(), 1u);
    const auto& play = late.device->calls()[0];
    EXPECT_EQ(play.op, "play");
    EXPECT_EQ(play.name, "bg_music");
    EXPECT_FLOAT_EQ(play.value, 0.25f);
    EXPECT_TRUE(late.device->voice(play.voice)->loop);
    EXPECT_EQ(late.device->voicesCreated(), 3);  // the released voice never reaches it
    EXPECT_TRUE(late.sound.IsPlaying(music));
    EXPECT_FALSE(late.sound.IsPlaying(click));
}

TEST(DeferredAudioTest, OnceOpenEveryCallGoesToTheDeviceAndAPauseHolds) {
    Late late;
    int music = late.sound.CreateVoice();
    late.sound.Play(music, "bg_music", "music.ogg", true, 1);
    late.sound.PauseAll();  // the tab was hidden before the device opened
    ASSERT_TRUE(late.sound.Open());
    EXPECT_TRUE(late.device->paused());
    RecordingAudioBackend* first = late.device;
    EXPECT_TRUE(late.sound.Open());  // a second call opens nothing new
    EXPECT_EQ(late.device, first);

    int click = late.sound.CreateVoice();
    EXPECT_TRUE(late.sound.Play(click, "click", "click.ogg", false, 0.5f));
    EXPECT_TRUE(late.sound.IsPlaying(click));
    late.sound.Stop(music);
    EXPECT_FALSE(late.sound.IsPlaying(music));
    late.sound.ResumeAll();
    EXPECT_FALSE(late.device->paused());
    late.sound.ReleaseVoice(click);
    // A released voice number is refused even with a device open.
    EXPECT_FALSE(late.sound.Play(click, "click", "click.ogg", false, 1));
}

TEST(DeferredAudioTest, WithoutADeviceTheGamePlaysOnSilently) {
    DeferredAudioBackend sound([](std::string* why) {
        *why = "no audio context";
        return std::unique_ptr<AudioBackend>();
    });
    int music = sound.CreateVoice();
    sound.Play(music, "bg_music", "music.ogg", true, 1);
    EXPECT_FALSE(sound.Open());
    // opened() tells that the attempt was made, not that it worked.
    EXPECT_TRUE(sound.opened());
    EXPECT_FALSE(sound.IsPlaying(music));
    int click = sound.CreateVoice();
    EXPECT_GE(click, 0);
    EXPECT_FALSE(sound.Play(click, "click", "click.ogg", false, 1));
    sound.SetVolume(click, 0.5f);
    sound.PauseAll();
    sound.ResumeAll();
    EXPECT_FALSE(sound.IsPlaying(click));
}

}  // namespace
