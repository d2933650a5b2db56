/*
 * Checks AudioSource against a backend that records voices and calls instead of making sound. What
 * a source does shows up both in the backend's voices and in the "sound" trace lines the fixture
 * collects, and the tests compare these with the source's own fields. The sound table is handed to
 * ContentDb as text, so no sound files are needed. The last test uses no engine and only validates
 * content.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestRun.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/content/ContentDb.h"
#include "engine/loop/Engine.h"

namespace {

const char* const kSounds = R"({"version":1,"sounds":[
  {"name":"click","file":"sounds/click.ogg","loop":false},
  {"name":"engine","file":"sounds/engine.ogg","loop":true}]})";

class AudioSourceTest : public testing::Test {
  protected:
    void SetUp() override {
        db.AddFile("sounds/sounds.json", kSounds);
        engine.SetContent(&db);
        engine.trace().AddListener([this](const std::string& kind, const nlohmann::json& line) {
            if (kind == "sound") sounds.push_back(line);
        });
    }

    AudioSource* Source(const std::string& clip, float volume = 1) {
        auto* s = engine.scene().CreateObject("Sound_" + clip)->AddComponent<AudioSource>();
        s->clip = clip;
        s->volume = volume;
        return s;
    }
    // Gives the first voice whose sound has this name, so two sources with the same clip cannot be
    // told apart here. A miss marks the test as failed and returns a blank static voice, which
    // keeps the returned reference valid.
    const RecordingAudioBackend::Voice& VoiceOf(const std::string& name) const {
        for (int v = 0; v < backend->voicesCreated(); ++v)
            if (const auto* voice = backend->voice(v); voice && voice->name == name) return *voice;
        ADD_FAILURE() << "no voice plays " << name;
        static RecordingAudioBackend::Voice none;
        return none;
    }

    TestRun run;
    Engine& engine = run.engine();
    ContentDb db;
    RecordingAudioBackend* backend = run.recorder();
    std::vector<nlohmann::json> sounds;
};

TEST_F(AudioSourceTest, PlayingTwiceRestartsOnTheSameVoice) {
    AudioSource* click = Source("click");
    AudioSource* engineLoop = Source("engine");
    click->Play();
    click->Play();
    engineLoop->Play();

    EXPECT_EQ(backend->voicesCreated(), 2);
    EXPECT_EQ(backend->voicesPlaying(), 2);  // one click, not two, beside the engine
    EXPECT_EQ(VoiceOf("click").plays, 2);
    ASSERT_GE(backend->calls().size(), 2u);
    // The first two calls both come from click, as engineLoop plays last; equal voices mean the
    // second play reused the first one's voice.
    EXPECT_EQ(backend->calls()[0].voice, backend->calls()[1].voice);
}

TEST_F(AudioSourceTest, MuteKeepsPlaybackAndVolumeApart) {
    AudioSource* music = Source("engine", 0.4f);
    music->Play();
    music->SetMute(true);
    EXPECT_TRUE(music->isPlaying());
    // The backend is told a volume of 0, while the source keeps its own 0.4.
    EXPECT_EQ(VoiceOf("engine").volume, 0.0f);

    // Volume changes while muted are kept but stay silent.
    music->SetVolume(0.9f);
    EXPECT_EQ(music->volume, 0.9f);
    EXPECT_EQ(VoiceOf("engine").volume, 0.0f);

    music->SetMute(false);
    EXPECT_TRUE(music->isPlaying());
    // Unmuting applies the volume set during the mute, 0.9, and not the 0.4 from before it.
    EXPECT_EQ(VoiceOf("engine").volume, 0.9f);
    EXPECT_EQ(VoiceOf("engine").plays, 1);  // unmuting did not restart it
}

TEST_F(AudioSourceTest, PlayWhileMutedStartsSilently) {
    AudioSource* click = Source("click", 0.5f);
    // Muted before the first play, so Play itself has to pass on 0 instead of 0.5.
    click->SetMute(true);
    click->Play();
    EXPECT_TRUE(click->isPlaying());
    EXPECT_EQ(VoiceOf("click").volume, 0.0f);
    click->SetMute(false);
    EXPECT_EQ(VoiceOf("click").volume, 0.5f);
}

TEST_F(AudioSourceTest, StopAndDestructionSilenceTheVoice) {
    AudioSource* a = Source("click");
    AudioSource* b = Source("engine");
    a->Play();
    b->Play();
    a->Stop();
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(backend->voicesPlaying(), 1);

    // The engine sound loops and would never end by itself, so destroying its object has to stop
    // the voice. That happens with the frame and not inside Destroy.
    Destroy(b->gameObject());
    engine.Frame(1.0 / 60);
    EXPECT_EQ(backend->voicesPlaying(), 0);
}

TEST_F(AudioSourceTest, EveryCallWritesATraceLineUnderTheSoundName) {
    // A file clip is traced under the table's name for that file.
    AudioSource* s = Source("sounds/click.ogg", 0.7f);
    s->Play();
    s->SetVolume(0.25f);
    s->SetMute(true);
    s->SetMute(false);
    s->Stop();

    struct Expected {
        const char* op;
        float value;
    };
    // The mute and unmute lines carry the volume the source keeps, 0.25, and not the 0 that is
    // heard.
    const std::vector<Expected> expected = {
        {"play", 0.7f}, {"volume", 0.25f}, {"mute", 0.25f}, {"unmute", 0.25f}, {"stop", 0.25f}};
    ASSERT_EQ(sounds.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sounds[i]["op"], expected[i].op) << i;
        EXPECT_EQ(sounds[i]["name"], "click") << i;
        EXPECT_FLOAT_EQ(sounds[i]["value"].get<float>(), expected[i].value) << i;
    }
}

TEST_F(AudioSourceTest, AnUnchangedVolumeIsNotNews) {
    // The engine loop's volume is set every physics step.
    AudioSource* s = Source("engine");
    s->Play();
    for (int i = 0; i < 5; ++i) s->SetVolume(0.9f);
    // From the starting volume of 1, the first 0.9 is a change, the four repeats are not, and 0.5
    // is the second change: two lines in all.
    s->SetVolume(0.5f);
    int volumeLines = 0;
    for (const auto& l : sounds) volumeLines += l["op"] == "volume";
    EXPECT_EQ(volumeLines, 2);
}

TEST_F(AudioSourceTest, ANewBackendGivesTheSourceANewVoice) {
    AudioSource* s = Source("click");
    s->Play();
    auto fresh = std::make_unique<RecordingAudioBackend>();
    RecordingAudioBackend* second = fresh.get();
    // Voice numbers belong to one backend. After the swap the source must drop its old voice,
    // report that it is not playing, and ask the new backend for a voice on its next Play.
    run.SetSound(std::move(fresh));
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_EQ(second->voicesCreated(), 1);
    EXPECT_TRUE(s->isPlaying());
}

TEST(AudioSourceContentTest, AClipThatNamesNoSoundFailsAtLoad) {
    ContentDb db;
    db.AddFile("sounds/sounds.json", kSounds);
    db.AddFile("templates/horn.json", R"({"version":1,"templates":[
      {"name":"Horn","components":[{"type":"AudioSource","clip":"car_hron"}]}]})");
    try {
        db.Validate();
        FAIL() << "an unknown clip was accepted";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.file(), "templates/horn.json");
        // The pointer leads to the exact field: first template, first component, its clip.
        // Together with the file name it lets an author find the misspelt sound.
        EXPECT_EQ(e.pointer(), "/templates/0/components/0/clip");
        EXPECT_NE(e.expected().find("car_hron"), std::string::npos);
    }
}

}  // namespace
