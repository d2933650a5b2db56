// build/farelane: the windowed game, and the same game headless for tests, tools and bots.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/CommandLine.h"
#include "engine/audio/AudioBackend.h"
#include "engine/content/ContentCheck.h"
#include "engine/content/ContentDb.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/input/InputScript.h"
#include "engine/languages/Localization.h"
#include "engine/platform/AppServices.h"
#include "engine/platform/RunSummary.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/PrefStore.h"
#include "gameplay/AppFlags.h"

#if __has_include("engine/content/ContentLocator.h")
#include "engine/content/ContentLocator.h"
#define FARELANE_HAS_LOCATOR 1
#endif
#if __has_include("app/WindowedRunner.h")
#include "app/WindowedRunner.h"
#define FARELANE_HAS_WINDOW 1
#endif
#if __has_include("engine/render/RenderSystem.h")
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteCache.h"
#define FARELANE_HAS_RENDER 1
#endif

namespace {

constexpr int kBadInput = 2;

int Fail(const std::string& message) {
    std::fprintf(stderr, "farelane: %s\n", message.c_str());
    return kBadInput;
}

std::string ContentRoot(const Options& o, const char* argv0) {
    if (!o.contentDir.empty()) return o.contentDir;
#ifdef FARELANE_HAS_LOCATOR
    return FindContentRoot(argv0);
#else
    (void)argv0;
    return FARELANE_SOURCE_CONTENT;
#endif
}

std::string StorePath(const Options& o) {
    if (!o.prefsPath.empty()) return o.prefsPath;
    if (!o.dataDir.empty()) return (std::filesystem::path(o.dataDir) / "prefs.db").string();
    return PrefStore::DefaultPath();
}

void PrintSummary(long long frames) {
    nlohmann::ordered_json s = {{"result", RunSummary::result},
                                {"level", PlayerPrefs::GetInt("Level")},
                                {"money", PlayerPrefs::GetInt("Money")},
                                {"frames", frames}};
    std::printf("%s\n", s.dump().c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!ParseCommandLine(argc, argv, &o, &error)) {
        std::fprintf(stderr, "farelane: %s\n%s", error.c_str(), UsageText());
        return kBadInput;
    }
    if (o.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("farelane %s\n", FARELANE_VERSION);
        return 0;
    }
    if (!o.unavailable.empty()) return Fail(o.unavailable + ": not available yet");
#ifndef FARELANE_HAS_RENDER
    if (!o.screenshotPath.empty()) return Fail("--screenshot: not available yet");
#endif

    // Content: parsed once, checked in full before anything runs; every problem is listed.
    ContentDb db;
    std::vector<ContentError> problems = LoadAndCheckContent(db, ContentRoot(o, argv[0]));
    for (const ContentError& p : problems)
        std::fprintf(stderr, "farelane: bad content: %s\n", p.what());
    if (!problems.empty()) return kBadInput;
    if (o.checkContent) {
        std::printf("content OK: %zu scenes, %zu templates in %s\n", db.scenes().size(),
                    db.templates().size(), db.root().c_str());
        return 0;
    }
    if (!db.FindScene(o.scene)) return Fail("no scene named \"" + o.scene + "\" in the content");

    AppServices::SetHeadless(o.headless);
    // Tests and tools pose as a device of another language: FARELANE_LANGUAGE=vi.
    if (const char* lang = std::getenv("FARELANE_LANGUAGE"); lang && *lang)
        AppServices::SetDeviceLanguageOverride(lang);
    if (!o.headless &&
        SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0)
        return Fail(std::string("cannot start SDL: ") + SDL_GetError());
    AudioBackend::StartDefault(o.headless);

    Engine engine;
    engine.SetContent(&db);
    engine.SetVirtualClock(o.headless);
    Trace& trace = engine.trace();
    if (!o.tracePath.empty() && !trace.Open(o.tracePath))
        return Fail("cannot write the trace file " + o.tracePath);
    trace.carTrace = o.traceCar;

    PrefStore store;
    store.SetLogger([](const std::string& line) { Debug::Log(line); });
    if (!store.Open(StorePath(o), &error)) return Fail(error);
    store.SetWriteListener(
        [&trace](const std::string& key, const nlohmann::json& value, bool deleteAll) {
            if (!trace.wanted()) return;
            if (deleteAll)
                trace.Emit("prefs", {{"op", "deleteAll"}});
            else
                trace.Emit("prefs", {{"key", key}, {"value", value}});
        });
    // A player has no terminal to read the log: say it once in a box.
    if (!o.headless && !store.movedAsidePath().empty()) {
        std::string text =
            "Your saved progress could not be read, so the game starts fresh.\nThe old file was "
            "kept as " +
            store.movedAsidePath();
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "Fare Lane", text.c_str(), nullptr);
    }
    PlayerPrefs::Attach(&store);
    for (auto& [k, v] : o.setInts) store.SetInt(k, v);
    for (auto& [k, v] : o.setStrings) store.SetString(k, v);

    // Headless runs repeat exactly for a seed; windowed play gets a fresh one.
    std::uint64_t seed = o.seed ? *o.seed
                         : o.headless
                             ? 1
                             : static_cast<std::uint64_t>(
                                   std::chrono::steady_clock::now().time_since_epoch().count());
    Random::Seed(seed);

    InputScript script;
    if (!o.inputPath.empty()) {
        try {
            script.Load(o.inputPath);
        } catch (const std::exception& e) {
            return Fail(e.what());
        }
        engine.onInputPhase = [&script](double now) { script.Update(now); };
        trace.AddListener([&script](const std::string& kind, const nlohmann::json& line) {
            script.OnTrace(kind, line, Time::timeAsDouble());
        });
    }
    bool untilHit = false;
    if (!o.until.empty())
        trace.AddListener([&](const std::string& kind, const nlohmann::json& line) {
            if (Trace::Matches(kind, line, o.until)) untilHit = true;
        });

    AppFlags::dev = o.dev;
    engine.LoadSceneNow(o.scene);

    long long frames = 0;
    auto finished = [&] {
        if (o.frames && frames >= *o.frames) return true;
        if (o.seconds && Time::timeAsDouble() + 1e-9 >= *o.seconds) return true;
        if (!o.frames && !o.seconds && o.until.empty() && o.headless &&
            Time::timeAsDouble() + 1e-9 >= 60.0)
            return true;
        return untilHit || RunSummary::quitRequested;
    };

    if (o.headless) {
#ifdef FARELANE_HAS_RENDER
        // Frame 0 is the scene as loaded, before the first frame runs.
        if (!o.screenshotPath.empty() && o.screenshotFrame == 0 &&
            !SaveScreenshot(engine, o.screenshotPath))
            return Fail("cannot write the screenshot " + o.screenshotPath);
#endif
        while (!finished()) {
            engine.Frame(1.0 / 60.0);
            ++frames;
#ifdef FARELANE_HAS_RENDER
            if (!o.screenshotPath.empty() && frames == o.screenshotFrame &&
                !SaveScreenshot(engine, o.screenshotPath))
                return Fail("cannot write the screenshot " + o.screenshotPath);
#endif
        }
    } else {
#ifdef FARELANE_HAS_WINDOW
        WindowOptions wo;
        wo.screenshotPath = o.screenshotPath;
        wo.screenshotFrame = o.screenshotFrame;
        wo.shouldQuit = finished;
        wo.onFrame = [&frames] { ++frames; };
        // Every store write is committed when it is made, so going away loses nothing.
        wo.onPause = [&engine](bool paused) {
            engine.SetPaused(paused);
            if (paused)
                AudioBackend::Get().PauseAll();
            else
                AudioBackend::Get().ResumeAll();
        };
        int rc = RunWindowed(engine, wo);
        if (rc != 0) return rc;
#else
        return Fail("the window is not available yet; use --headless");
#endif
    }
    if (o.headless) PrintSummary(frames);
    engine.scene().Clear();  // last hooks run while sound and store still exist
    store.Close();
    AudioBackend::Shutdown();
    if (!o.headless) SDL_Quit();
    return 0;
}
