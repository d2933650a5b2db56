// One run of the game inside a test, owning what Runtime owns for the program: the content with
// its language tables (when asked; kept by the engine's scene), an in-memory store attached to
// PlayerPrefs, the platform's answers (headless, the device language), the sound back-end, the
// Android bridge, the services' options (kept by the engine's scene), the random seed and the
// engine on virtual clocks. They are made in that order and undone in the reverse one, the engine
// first, so the scene's last hooks still find store, sound and bridge; once the run is gone every
// face that game code uses (PlayerPrefs, AudioBackend, AndroidBridge, the outside SDKs,
// AppServices, the log's echo) is as the program starts it. Fixtures hold a run and never set those
// faces themselves.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/content/ContentDb.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Trace.h"
#include "engine/store/PrefStore.h"
#include "services/RecordingAndroidBridge.h"
#include "services/ServiceFlags.h"

class AdNetwork;
class GameServicesSdk;
class SocialPlatform;

class TestRun {
  public:
    struct Options {
        // A content folder to parse at once (FARELANE_SOURCE_CONTENT) and attach to the engine;
        // null: an empty content database that the test fills and attaches itself.
        const char* content = nullptr;
        // Load the language tables of the content (with content set, or later LoadLanguages).
        bool languages = false;
        // The sound back-end; null: a recorder, which recorder() returns.
        std::unique_ptr<AudioBackend> sound;
        // Platform: no desktop behind the run, and the device language to pose as ("" for none).
        bool headless = false;
        std::string deviceLanguage;
        // The services: the simulated ad network's mode, rewarded videos watched to the end, the
        // analytics log's folder.
        ServiceFlags::Ads ads = ServiceFlags::Ads::Off;
        bool watchRewards = true;
        std::string dataDir;
        // The Android bridge's activity answers a vibrator service.
        bool hasVibrator = true;
        std::optional<std::uint64_t> seed;
        bool echo = false;  // the debug log also goes to stderr
    };

    TestRun();
    explicit TestRun(Options options);
    ~TestRun();
    TestRun(const TestRun&) = delete;
    TestRun& operator=(const TestRun&) = delete;

    Engine& engine() { return *engine_; }
    ContentDb& content() { return content_; }
    PrefStore& store() { return store_; }
    RecordingAndroidBridge& bridge() { return bridge_; }
    // The recorder when the run records its sound; null when the test gave another back-end.
    RecordingAudioBackend* recorder() { return recorder_; }

    void Frames(int n, double dt = 1.0 / 60);

    // Changes within the run, undone with it.
    void LoadLanguages(const ContentDb& db);
    void LoadLanguages() { LoadLanguages(content_); }
    void SetHeadless(bool headless);
    void SetDeviceLanguage(const std::string& language);
    void SetAds(ServiceFlags::Ads ads);
    void SetWatchRewards(bool watch);
    void SetDataDir(const std::string& dir);
    // Replaces the sound back-end (null: a fresh recorder), as a device change would.
    void SetSound(std::unique_ptr<AudioBackend> sound);
    // Installs another bridge (not owned: it stays while the test uses it), or the run's own with
    // null.
    void SetBridge(AndroidBridge* bridge);
    // Fakes of the outside SDKs (not owned), taken out with the run.
    void InstallAdNetwork(AdNetwork* network);
    void InstallGameServices(GameServicesSdk* sdk, SocialPlatform* social);

  private:
    // Declared in the order of creation: members go in the reverse one.
    ContentDb content_;
    PrefStore store_;
    RecordingAudioBackend* recorder_ = nullptr;
    RecordingAndroidBridge bridge_;
    std::unique_ptr<Engine> engine_;
};

// Keeps the debug log off stderr while it lives (the trace still hears every line): for tests
// that need no run of their own.
class QuietLog {
  public:
    QuietLog() { Debug::SetEcho(false); }
    ~QuietLog() { Debug::SetEcho(true); }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;
};
