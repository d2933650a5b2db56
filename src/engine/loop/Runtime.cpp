#include "engine/loop/Runtime.h"

#include <SDL.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/audio/AudioBackend.h"
#include "engine/loop/ContentCheck.h"
#include "engine/content/ContentDb.h"
#include "engine/loop/Engine.h"
#include "engine/languages/Localization.h"
#include "engine/platform/AppServices.h"
#include "engine/platform/MediaLibraries.h"
#include "engine/platform/QuietStderr.h"
#include "engine/platform/Trace.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/PrefStore.h"

#ifdef __EMSCRIPTEN__
#include "engine/platform/web/WebStore.h"
#endif

namespace {
// The content's term for the box that says the saved progress could not be read.
constexpr const char* kSaveNotReadTerm = "SAVE_NOT_READ";
// SDL falls back to a driver without a screen when it finds no display; a window there is
// invisible. Chosen on purpose (SDL_VIDEODRIVER, as the tests do), it is fine.
bool HasDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::getenv("SDL_VIDEODRIVER")) return true;
    const std::string_view name = driver;
    return name != "offscreen" && name != "dummy" && name != "evdev";
}
}  // namespace

Runtime::Runtime()
    : content_(std::make_unique<ContentDb>()), languages_(std::make_unique<Localization>()) {}

Runtime::~Runtime() {
    Close();
    content_.reset();
}

void Runtime::Close() {
    // The reverse order of the steps; the ones that never ran (or ran down already) are skipped.
    engine_.reset();
    if (audioStarted_) AudioBackend::Shutdown();
    audioStarted_ = false;
    AppServices::SetDeviceLanguageOverride("");
    AppServices::SetHeadless(false);
    if (sdlStarted_) SDL_Quit();
    sdlStarted_ = false;
    if (store_) {
        PlayerPrefs::Attach(nullptr);
        store_->Close();
        store_.reset();
    }
    trace_.reset();
}

std::vector<ContentError> Runtime::LoadContent(const std::string& root, bool full) {
    // The check loads the language tables too (their terms are part of it).
    return full ? LoadAndCheckContent(*content_, root, languages_.get())
                : LoadContentForRun(*content_, root, languages_.get());
}

bool Runtime::Start(const RuntimeOptions& o, std::string* error) {
    trace_ = std::make_unique<Trace>();
    if (!o.tracePath.empty() && !trace_->Open(o.tracePath)) {
        *error = "cannot write the trace file " + o.tracePath;
        return false;
    }
    trace_->carTrace = o.traceCar;

    store_ = std::make_unique<PrefStore>();
    store_->SetLogger([](const std::string& line) { Debug::Log(line); });
    // A store that cannot be written does not stop the game: it plays on in memory and says so
    // (a log line here, a notice in the window).
    std::string storeProblem;
    store_->Open(o.storePath, &storeProblem);
    Trace* trace = trace_.get();
    store_->SetWriteListener(
        [trace](const std::string& key, const nlohmann::json& value, bool deleteAll) {
#ifdef __EMSCRIPTEN__
            WebStore::Committed();  // the page copies the file to the browser's storage
#endif
            if (!trace->wanted()) return;
            if (deleteAll)
                trace->Emit("prefs", {{"op", "deleteAll"}});
            else
                trace->Emit("prefs", {{"key", key}, {"value", value}});
        });
    PlayerPrefs::Attach(store_.get());

    AppServices::SetHeadless(o.headless);
    AppServices::SetDeviceLanguageOverride(o.language);
    if (!o.headless) {
        if (!MediaLibraries::Load(MediaLibraries::Library::kSdl, error)) return false;
        int started;
        {
            QuietStderr quiet;  // the sound and display libraries' own probing lines
            started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS |
                               SDL_INIT_GAMECONTROLLER);
        }
        if (started != 0) {
            *error = std::string("cannot start SDL: ") + SDL_GetError();
            return false;
        }
        sdlStarted_ = true;
        if (!HasDisplay()) {
            *error =
                "no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                "run with --headless to play without a window";
            return false;
        }
        // A player has no terminal to read the log: say it once in a box, in the language a
        // first start picks (the stored choice went with the unreadable file).
        if (!store_->movedAsidePath().empty()) {
            const std::string language =
                AppServices::DeviceLanguage() == "Vietnamese" ? "Vietnamese" : "English";
            std::string text = languages_->TermIn(
                language, kSaveNotReadTerm,
                "Your saved progress could not be read, so the game starts fresh.\nThe old file "
                "was kept as {file}");
            if (size_t at = text.find("{file}"); at != std::string::npos)
                text.replace(at, 6, store_->movedAsidePath());
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "Fare Lane", text.c_str(), nullptr);
        }
        // The store's notice (it cannot be written) comes with the first frames, in the window.
    }
    AudioBackend::StartDefault(o.headless);
    audioStarted_ = true;

    engine_ = std::make_unique<Engine>(trace_.get());
    engine_->SetContent(content_.get());
    engine_->SetVirtualClock(o.headless);
    engine_->SetDeveloper(o.developer);
    // The run's language tables, from here on the scene's (Localization::Of).
    Localization::Of(engine_->scene()) = std::move(*languages_);
    return true;
}
