// The sound player: one source per entry, lookup by first exact name, the engine loop by index.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestRun.h"
#include "engine/audio/AudioSource.h"
#include "toolkit/AudioController.h"

namespace {

// Each test builds its player with Make, then reads the AudioSource on a table entry, the
// recording backend's voices, or ops, which holds trace lines as "op:name", for example
// "play:bg_music". The listener is added before a player exists, so its first sounds are caught
// too.
class AudioControllerTest : public testing::Test {
  protected:
    void SetUp() override {
        engine.trace().AddListener([this](const std::string& kind, const nlohmann::json& line) {
            if (kind == "sound")
                ops.push_back(line["op"].get<std::string>() + ":" +
                              line["name"].get<std::string>());
        });
    }
    // A player whose table has the given names; "engine" lands at index 17 when 18 are given.
    // It wakes with the table filled in, as the scene builds it.
    AudioController* Make(std::vector<std::string> names) {
        GameObject* o = engine.scene().CreateObject("AudioController");
        // Switched off before the component is added, so that it does not wake while its table is
        // still empty; SetActive(true) after the loop wakes it.
        o->SetActive(false);
        auto* a = o->AddComponent<AudioController>();
        for (auto& n : names) {
            AudioController::Sound s;
            s.name = n;
            s.clip = "sounds/" + n + ".ogg";
            s.loop = n == "bg_music" || n == "engine";
            a->sound.push_back(s);
        }
        o->SetActive(true);
        return a;
    }
    // "bg_music" and "click" take 0 and 1, the loop adds "fx2" to "fx16" until there are 17 names,
    // and "engine" then lands at index 17.
    std::vector<std::string> Eighteen() {
        std::vector<std::string> n = {"bg_music", "click"};
        while (n.size() < 17) n.push_back("fx" + std::to_string(n.size()));
        n.push_back("engine");
        return n;
    }

    // Must stay first: engine and backend are taken from it, and members are initialised in the
    // order they are declared.
    TestRun run;
    Engine& engine = run.engine();
    RecordingAudioBackend* backend = run.recorder();
    std::vector<std::string> ops;
};

TEST_F(AudioControllerTest, EachEntryGetsItsOwnNamedChildSource) {
    AudioController* a = Make(Eighteen());
    ASSERT_EQ(a->transform().childCount(), 18);
    EXPECT_EQ(a->transform().GetChild(0)->gameObject()->name, "Sound0_bg_music");
    EXPECT_EQ(a->transform().GetChild(17)->gameObject()->name, "Sound17_engine");
    AudioSource* engineSource = a->sound[17].source.get();
    ASSERT_NE(engineSource, nullptr);
    EXPECT_TRUE(engineSource->loop);
    EXPECT_EQ(engineSource->gameObject(), a->transform().GetChild(17)->gameObject());
}

TEST_F(AudioControllerTest, LookupTakesTheFirstExactNameAndIgnoresUnknownOnes) {
    // The second "click" shows that the first match wins, and "Click" that letter case counts.
    AudioController* a = Make({"click", "click", "Click"});
    a->PlaySound("click");
    a->PlaySound("nope");
    a->StopSound("nope");
    a->PlaySound("click");  // restarts the same source, never layers
    EXPECT_EQ(backend->voicesPlaying(), 1);
    EXPECT_TRUE(a->sound[0].source->isPlaying());
    EXPECT_FALSE(a->sound[1].source->isPlaying());
    EXPECT_FALSE(a->sound[2].source->isPlaying());
}

TEST_F(AudioControllerTest, MusicAndHornVolumesStayForLaterPlays) {
    AudioController* a = Make({"bg_music", "car_horn"});
    // These two calls set the volumes, 0.4 and 0.5. The plain PlaySound calls after them must
    // start the sounds without putting the volume back to 1.
    a->PlayBGMusic("bg_music");
    a->PlaySoundCarHorn("car_horn");
    a->PlaySound("car_horn");
    a->PlaySound("bg_music");
    EXPECT_FLOAT_EQ(a->sound[0].source->volume, 0.4f);
    EXPECT_FLOAT_EQ(a->sound[1].source->volume, 0.5f);
}

TEST_F(AudioControllerTest, EngineOperationsSetEntry17WithoutStartingOrStoppingIt) {
    AudioController* a = Make(Eighteen());
    a->PlaySound("engine");
    AudioSource* src = a->sound[AudioController::kEngineIndex].source.get();
    // CarStopSound lowers the volume to 0 but leaves the loop running, so the last CarMoveSound
    // can bring it back to 0.9 without a new play.
    struct Step {
        void (AudioController::*op)();
        float volume;
    } steps[] = {{&AudioController::CarMoveSound, 0.9f},
                 {&AudioController::CarSlowSound, 0.5f},
                 {&AudioController::CarStopSound, 0.0f},
                 {&AudioController::CarMoveSound, 0.9f}};
    for (const Step& s : steps) {
        (a->*s.op)();
        EXPECT_FLOAT_EQ(src->volume, s.volume);
        EXPECT_TRUE(src->isPlaying());
    }
    // A table too short for the engine loop is left alone (once the first player is gone, as
    // only one lives at a time).
    Destroy(a->gameObject());
    // Destroy takes effect with a frame; until then the first player would still count as the
    // living one.
    engine.Frame(1.0 / 60);
    AudioController* shortTable = Make({"click"});
    shortTable->CarMoveSound();
    // Index 17 is past the end of this one-entry table, so the entry keeps its starting volume of
    // 1.
    EXPECT_FLOAT_EQ(shortTable->sound[0].source->volume, 1.0f);
}

TEST_F(AudioControllerTest, MuteKeepsSoundsRunningAndVolumesIntact) {
    AudioController* a = Make({"bg_music", "click"});
    a->PlayBGMusic("bg_music");
    // Muting uses the sources' mute flag and not their volume, which is why the 0.4 of the music
    // is still there after VolumeOn.
    a->VolumeOff();
    a->PlaySound("click");  // still starts, silently
    EXPECT_TRUE(a->sound[0].source->isPlaying());
    EXPECT_TRUE(a->sound[1].source->isPlaying());
    EXPECT_TRUE(a->sound[0].source->mute);
    a->VolumeOn();
    EXPECT_FALSE(a->sound[1].source->mute);
    EXPECT_FLOAT_EQ(a->sound[0].source->volume, 0.4f);
}

TEST_F(AudioControllerTest, TheCopyOfAReloadDestroysItselfAndPlaysNothing) {
    AudioController* first = Make({"bg_music"});
    engine.Frame(1.0 / 60);  // Start: the music
    // Made without Make, so it wakes while the first player is still the instance. The frame that
    // follows would also run its Start, and a second "play:bg_music" would then show up in ops.
    GameObject* copy = engine.scene().CreateObject("AudioController");
    copy->AddComponent<AudioController>();
    engine.Frame(1.0 / 60);
    EXPECT_EQ(AudioController::instance.get(), first);
    int music = 0;
    for (const auto& o : ops) music += o == "play:bg_music";
    EXPECT_EQ(music, 1);
}

TEST_F(AudioControllerTest, SceneTableFollowsTheSoundListWithTheEngineAt17) {
    ContentDb db;
    db.Load(FARELANE_SOURCE_CONTENT);
    engine.SetContent(&db);
    engine.LoadSceneNow("Gameplay");
    const auto& list = (*db.Document("sounds/sounds.json"))["sounds"];
    AudioController* a = AudioController::instance.get();
    ASSERT_NE(a, nullptr);
    // Stops the test on a mismatch, since the loop below uses the list's indexes on the player's
    // table.
    ASSERT_EQ(a->sound.size(), list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(a->sound[i].name, list[i]["name"]) << i;
        EXPECT_EQ(a->sound[i].loop, list[i]["loop"]) << i;
        ASSERT_TRUE(a->sound[i].source) << i;
        EXPECT_EQ(a->sound[i].source->soundName(), list[i]["name"]) << i;
    }
    // The car operations find the engine loop by index and not by name. A sound inserted ahead of
    // "engine" in sounds.json would make them change the wrong entry, and this check catches that.
    EXPECT_EQ(a->sound[AudioController::kEngineIndex].name, "engine");
}

}  // namespace
