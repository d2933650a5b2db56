#include "app/App.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/ContentCheckProcess.h"
#include "app/HeadlessRunner.h"
#include "app/WindowedRunner.h"
#include "engine/audio/AudioBackend.h"
#include "engine/content/ContentDb.h"
#include "engine/content/ContentLocator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/languages/Localization.h"
#include "engine/loop/Engine.h"
#include "engine/core/Random.h"
#include "engine/platform/Trace.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/PrefStore.h"
#include "gameplay/GameData.h"
#include "services/ServiceFlags.h"

#ifdef __EMSCRIPTEN__
#include "engine/loop/web/WebPage.h"
#include "engine/platform/web/WebStore.h"
#endif

namespace {
constexpr int kBadInput = 2;
#ifdef __EMSCRIPTEN__
// A page's content is the site's data file, which cannot change after it was built; the site's
// build checks it in full (scripts/web.sh runs --check-content on it), so a page loads on demand.
constexpr bool kContentCheckedWhenBuilt = true;
#else
constexpr bool kContentCheckedWhenBuilt = false;
#endif

#ifdef __linux__
// Where SDL_GetPrefPath("farelane", "farelane") puts the store on Linux, worked out without SDL so
// that a headless run does not load it for a folder name: $XDG_DATA_HOME/farelane/farelane/, or
// ~/.local/share/farelane/farelane/, made if missing. Empty when neither variable is set.
std::string LinuxPrefDir() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        return "";
    }
    std::error_code ec;
    std::filesystem::create_directories(base, ec);
    // Each missing folder of the game's own is made for the player alone, as SDL makes them.
    std::filesystem::path dir = base;
    for (const char* part : {"farelane", "farelane"}) {
        dir /= part;
        if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return "";
    }
    return dir.string();
}
#endif
}  // namespace

App::App(Options options, std::string argv0)
    : o_(std::move(options)),
      argv0_(std::move(argv0)),
      stop_(o_.frames, o_.seconds, o_.until, o_.headless) {}

int App::Fail(const std::string& message) const {
    std::fprintf(stderr, "farelane: %s\n", Debug::Escaped(message).c_str());
    return kBadInput;
}

std::string App::ContentRoot() const {
    return o_.contentDir.empty() ? FindContentRoot(argv0_.c_str()) : o_.contentDir;
}

std::string App::StorePath() const {
    if (!o_.prefsPath.empty()) return o_.prefsPath;
    if (!o_.dataDir.empty()) return (std::filesystem::path(o_.dataDir) / "prefs.db").string();
#ifdef __EMSCRIPTEN__
    return WebStore::Path();
#endif
#ifdef __linux__
    if (std::string dir = LinuxPrefDir(); !dir.empty())
        return (std::filesystem::path(dir) / "prefs.db").string();
#endif
    return PrefStore::DefaultPath();
}

std::string App::DeviceLanguage() const {
    if (!o_.language.empty()) return o_.language;
    // Older scripts pose as another device this way; --language is the documented flag.
    if (const char* lang = std::getenv("FARELANE_LANGUAGE"); lang && *lang) return lang;
    return "";
}

void App::WriteStartValues() {
    if (o_.setInts.empty() && o_.setStrings.empty()) return;
    // The given values stand on a fresh store: the first-start values go in before them, so the
    // first scene's GameData finds the store already seeded.
    GameData::SeedFirstStart();
    PrefStore& store = runtime_.store();
    for (auto& [k, v] : o_.setInts) store.SetInt(k, v);
    for (auto& [k, v] : o_.setStrings) store.SetString(k, v);
}

void App::PrintSummary(long long frames) const {
    nlohmann::ordered_json s = {{"result", stop_.result()},
                                {"level", GameData::StoredLevel()},
                                {"money", GameData::StoredMoney()},
                                {"frames", frames}};
    std::printf("%s\n", s.dump().c_str());
    std::fflush(stdout);
}

int App::Run() {
    if (!o_.unavailable.empty()) return Fail(o_.unavailable + ": not available yet");
    if (o_.listComponents) {
        for (const std::string& name : ComponentRegistry::Get().Names())
            std::printf("%s\n", name.c_str());
        return 0;
    }
    // A bad script is found before anything is written.
    if (!o_.inputPath.empty()) {
        try {
            script_.Load(o_.inputPath);
        } catch (const InputScript::Error& e) {
            return Fail(std::string("bad input script: ") + e.what());
        }
    }

    if (!LoadContent()) return kBadInput;
    const ContentDb& db = runtime_.content();
    if (o_.checkContent) {
        std::printf("content OK: %zu scenes, %zu templates in %s\n", db.scenes().size(),
                    db.templates().size(), db.root().c_str());
        return 0;
    }
    if (!db.FindScene(o_.scene)) return Fail("no scene named \"" + o_.scene + "\" in the content");

    RuntimeOptions ro;
    ro.headless = o_.headless;
    ro.storePath = StorePath();
    ro.tracePath = o_.tracePath;
    ro.traceCar = o_.traceCar;
    ro.language = DeviceLanguage();
    ro.developer = o_.dev;
    std::string error;
    if (!runtime_.Start(ro, &error)) return Fail(error);
    Engine& engine = runtime_.engine();

    // Headless runs repeat exactly for a seed; windowed play gets a fresh one.
    std::uint64_t seed = o_.seed ? *o_.seed
                         : o_.headless
                             ? 1
                             : static_cast<std::uint64_t>(
                                   std::chrono::steady_clock::now().time_since_epoch().count());
    Random::Seed(seed);
    WriteStartValues();
    SetServiceFlags();

    if (!o_.inputPath.empty()) {
        engine.AddInputSource(&script_);
        runtime_.trace().AddListener([this](const std::string& kind, const nlohmann::json& line) {
            script_.OnTrace(kind, line, Time::timeAsDouble());
        });
    }
    if (!o_.bot.empty()) {
        bot_ = std::make_unique<Autopilot>(runtime_.trace(), o_.botWait);
        engine.AddInputSource(bot_.get());
    }
    stop_.Watch(runtime_.trace());
#ifdef __EMSCRIPTEN__
    WebPage::Watch(runtime_.trace());  // from the first-start writes on
#endif
    try {
        // The first scene's writes (a first start's values, its language) in one transaction
        // that does not hold the first frame up waiting for the disk (PrefStore::BeginStartUp).
        runtime_.store().BeginStartUp();
        engine.LoadSceneNow(o_.scene);
        runtime_.store().EndStartUp();
        return RunFrames();
    } catch (const ContentError& e) {
        // A unit file is parsed when a run first builds from it.
        if (ReportedByCheck()) return kBadInput;
        return Fail(std::string("bad content: ") + e.what());
    }
}

void App::SetServiceFlags() {
    // Headless runs are tests and tools: no adverts, analytics or leaderboard unless asked for.
    std::string ads = o_.ads.empty() ? (o_.headless ? "off" : "fill") : o_.ads;
    ServiceFlags& flags = ServiceFlags::Of(runtime_.engine().scene());
    ServiceFlags::ParseAds(ads, &flags.ads);
    flags.watchRewards = o_.reward != "skip";
    // The analytics log goes beside the store.
    flags.dataDir = std::filesystem::path(StorePath()).parent_path().string();
    if (flags.dataDir.empty()) flags.dataDir = ".";
}

void App::StartContentCheck() {
    if (!checkBeside_ || check_.started()) return;
    std::string error;
    if (check_.Start("/proc/self/exe", ContentRoot(), &error)) return;
    // Rare (no process to be had): this run goes on with what it has checked itself.
    Debug::Log(error + "; the content is not checked in full");
    checkBeside_ = false;
}

bool App::LoadContent() {
    // Parsed once. A run parses what it needs up front and each level and scene file when it
    // first builds from it, stopping at the first fault it meets. The full check, every problem
    // listed, is --check-content's (and CI's); a windowed run runs it too, in a second process
    // started once its first frame is up (or before its window where there is none), and ends
    // on what it finds. A headless run plays one level of many and leaves it to --check-content.
    checkBeside_ = !o_.headless && !o_.checkContent && ContentCheckProcess::Available();
    bool full = o_.checkContent || (!o_.headless && !checkBeside_ && !kContentCheckedWhenBuilt);
    std::vector<ContentError> problems = runtime_.LoadContent(ContentRoot(), full);
    if (problems.empty()) return true;
    if (!ReportedByCheck())
        for (const ContentError& e : problems) Fail(std::string("bad content: ") + e.what());
    return false;
}

int App::RunFrames() {
    Engine& engine = runtime_.engine();
    if (o_.headless) {
        HeadlessRunner runner(engine, stop_);
        if (!o_.screenshotPath.empty()) runner.SetScreenshot(o_.screenshotPath, o_.screenshotFrame);
        if (int rc = runner.Run(); rc != 0) return rc;
        PrintSummary(runner.frames());
        return 0;
    }
    long long frames = 0;
    WindowOptions wo;
    wo.screenshotPath = o_.screenshotPath;
    wo.screenshotFrame = o_.screenshotFrame;
    wo.shouldQuit = [this, &frames] {
        check_.Poll();
        return check_.failed() || stop_.Done(frames);
    };
    // A commit with its fsync can outlast a frame on a phone: the store commits on its writer
    // thread, tells of its commits once a frame and is flushed when the game is paused or goes
    // to the background (and at quit, when it closes).
    PrefStore* store = PlayerPrefs::store();
#ifndef __EMSCRIPTEN__
    if (store) store->SetCommitOffThread(true);  // a page has none: writes commit where made
#endif
    wo.onFrame = [this, &frames, store] {
        ++frames;
        StartContentCheck();
        if (!store) return;
        store->Poll();
        // Once each time saving stops working: the player has no terminal to read the log.
        if (std::string notice = store->TakeNotice(); !notice.empty()) {
            const Localization& languages = Localization::Of(runtime_.engine().scene());
            notice = languages.TermIn(languages.CurrentLanguage(), "SAVE_NOT_WRITTEN", notice);
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "Fare Lane", notice.c_str(), nullptr);
        }
    };
    wo.onPause = [&engine, store](bool paused) {
        if (paused && store) store->WaitUntilCommitted();  // may come from another thread
        engine.SetPaused(paused);
        if (paused)
            AudioBackend::Get().PauseAll();
        else
            AudioBackend::Get().ResumeAll();
    };
    int rc = RunWindowed(engine, wo);
    return ReportedByCheck() ? kBadInput : rc;
}

bool App::ReportedByCheck() {
    StartContentCheck();
    check_.Wait();
    if (!check_.failed()) return false;
    std::fputs(check_.report().c_str(), stderr);
    return true;
}
