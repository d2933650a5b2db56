/*
 * Runs the desktop sound code on real content files. The decoder tests compare a sound decoded
 * whole with the same sound read in pieces, and check that bad files give an error. The device
 * tests open a back-end, hand it to the test run and keep a plain pointer to it, through which
 * they watch streaming, the cache of decoded sounds and the reuse of voices.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "TestRun.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/desktop/DeviceAudioBackend.h"
#include "engine/audio/desktop/OggDecoder.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Trace.h"

namespace fs = std::filesystem;

namespace {

std::string Sound(const char* name) {
    return std::string(FARELANE_SOURCE_CONTENT) + "/sounds/" + name + ".ogg";
}

// Loudness in 16-bit sample units, where full scale is 32767. The sum is a double because two
// full-scale squares already pass the range of a 32-bit int. An empty clip gives 0 instead of
// dividing by zero.
double Rms(const PcmClip& clip) {
    double sum = 0;
    for (std::int16_t s : clip.samples) sum += static_cast<double>(s) * s;
    return clip.samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(clip.samples.size()));
}

// The game's sounds are mono at 22.05 kHz: decoded, they come out at 44.1 kHz stereo, as long
// as the file says, and not silent.
TEST(OggDecoder, DecodesAShippedSoundToTheMixersRateInStereo) {
    std::string error;
    std::unique_ptr<OggDecoder> probe = OggDecoder::Open(Sound("click"), &error);
    ASSERT_NE(probe, nullptr) << error;
    std::shared_ptr<PcmClip> clip = OggDecoder::DecodeAll(Sound("click"), &error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_GT(Rms(*clip), 100);
    // Stereo made of mono: both sides alike.
    for (size_t i = 0; i < clip->frames(); i += 97)
        EXPECT_EQ(clip->samples[2 * i], clip->samples[2 * i + 1]) << i;
    // The same frames when streamed, and again after a rewind.
    for (int pass = 0; pass < 2; ++pass) {
        // Read counts frames and the buffer counts samples, two to a frame, hence at * 2 below.
        // The 2000 spare samples leave room for the last request of 333 frames (666 samples), made
        // when the sound has already ended.
        std::vector<std::int16_t> streamed(clip->samples.size() + 2000);
        size_t at = 0;
        while (size_t got = probe->Read(streamed.data() + at * 2, 333)) at += got;
        EXPECT_EQ(at, clip->frames()) << pass;
        streamed.resize(at * 2);
        EXPECT_EQ(streamed, clip->samples) << pass;
        // The second pass depends on this rewind to start from the first frame again.
        ASSERT_TRUE(probe->Rewind());
    }
}

TEST(OggDecoder, AMissingOrForeignFileIsAnErrorNamingIt) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("farelane-ogg-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "text.ogg") << "no sound in here";
    std::ofstream(dir / "empty.ogg");
    for (fs::path path : {dir / "missing.ogg", dir / "text.ogg", dir / "empty.ogg"}) {
        std::string error;
        EXPECT_EQ(OggDecoder::DecodeAll(path.string(), &error), nullptr) << path;
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    }
    fs::remove_all(dir);
}

// The device back-end on SDL's dummy device.
class DeviceAudioTest : public testing::Test {
  protected:
    void SetUp() override {
        // Must come before Open. The last argument, 0, keeps a driver already set in the
        // environment.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        auto d = std::make_unique<DeviceAudioBackend>();
        std::string error;
        // The skip leaves SetUp and the test body does not run, so device is not used while null.
        if (!d->Open(&error)) GTEST_SKIP() << "no audio device: " << error;
        // Taken before the move, which empties d.
        device = d.get();
        run.SetSound(std::move(d));
    }

    TestRun run;
    DeviceAudioBackend* device = nullptr;
};

TEST_F(DeviceAudioTest, TheMusicStreamsOnItsVoiceAndShortSoundsAreDecodedOnce) {
    // The streaming checks below rest on the music file being larger than this limit, so a file
    // that is too small stops the test here.
    ASSERT_GT(static_cast<long long>(fs::file_size(Sound("bg_music"))),
              DeviceAudioBackend::kStreamBytes);
    int music = device->CreateVoice();
    int click = device->CreateVoice();
    int again = device->CreateVoice();
    ASSERT_TRUE(device->Play(music, "bg_music", Sound("bg_music"), true, 0.4f));
    ASSERT_TRUE(device->Play(click, "click", Sound("click"), false, 1));
    ASSERT_TRUE(device->Play(again, "click", Sound("click"), false, 1));
    EXPECT_TRUE(device->streaming(music));
    EXPECT_FALSE(device->streaming(click));
    EXPECT_EQ(device->cachedSounds(), 1u);  // the music is not kept whole
    EXPECT_EQ(device->voicesPlaying(), 3);
    // A second long sound streams too, beside the first.
    ASSERT_TRUE(device->Play(again, "bg_music", Sound("bg_music"), false, 1));
    EXPECT_TRUE(device->streaming(again));
    EXPECT_TRUE(device->IsPlaying(music));
    // The app's pause holds every voice where it is.
    device->PauseAll();
    EXPECT_TRUE(device->IsPlaying(click));
    device->ResumeAll();
    device->Stop(music);
    EXPECT_FALSE(device->IsPlaying(music));
    EXPECT_FALSE(device->streaming(music));
}

TEST_F(DeviceAudioTest, AReleasedVoiceIsGivenOutAgain) {
    int a = device->CreateVoice();
    int b = device->CreateVoice();
    // Looped, so the voice does not run out by itself and the release must be what silences it.
    ASSERT_TRUE(device->Play(a, "click", Sound("click"), true, 1));
    device->ReleaseVoice(a);
    EXPECT_FALSE(device->IsPlaying(a));
    EXPECT_EQ(device->CreateVoice(), a);
    // Three calls to CreateVoice have made two voices, since the third got the number of a back.
    EXPECT_EQ(device->voices(), 2);
    EXPECT_NE(a, b);
}

TEST_F(DeviceAudioTest, AMissingFileIsLoggedOnceAndIgnored) {
    Engine engine;
    engine.SetVirtualClock(true);
    int logs = 0;
    // Adds 1 for a log line and 0 for other kinds, so two failed plays of the same file must leave
    // the count at 1.
    engine.trace().AddListener(
        [&](const std::string& kind, const nlohmann::json&) { logs += kind == "log"; });
    int v = device->CreateVoice();
    EXPECT_FALSE(device->Play(v, "nothing", Sound("no_such_sound"), false, 1));
    EXPECT_FALSE(device->Play(v, "nothing", Sound("no_such_sound"), false, 1));
    EXPECT_FALSE(device->IsPlaying(v));
    EXPECT_EQ(logs, 1);
}

}  // namespace
