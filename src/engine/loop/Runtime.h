#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/content/ContentError.h"

class ContentDb;
class Engine;
class Localization;
class PrefStore;
class Trace;

// What one run needs besides the command line.
struct RuntimeOptions {
    bool headless = false;  // no window, no sound device, virtual clocks
    std::string storePath;  // the preference store file
    std::string tracePath;  // "" for no trace file
    bool traceCar = false;  // a car line at every fixed step
    std::string language;   // the device language to pose as ("" for the device's own)
    bool developer = false;  // offer the developer panel (Engine::developer)
};

// The one owner of a run's services. They are made in this order and go in the reverse one,
// whatever the return path:
//   1. content (parsed and checked) and the language tables
//   2. the trace
//   3. the preference store (attached to PlayerPrefs; its writes traced)
//   4. the platform: SDL (windowed only), the device language, the sound back-end
//   5. the engine: clocks, input, physics, scene, UI events, routines, tweens
// So the engine goes first: the scene is cleared, and its components' last hooks (OnDisable,
// OnDestroy) run, while sound, store and trace still exist; the store is closed after that.
class Runtime {
  public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Step 1: loads everything under root and checks it in one pass. Returns every problem
    // found (none: the content is fine). With full false, the scenes and templates are parsed
    // when first built and their cross-checks are left out (LoadContentForRun).
    std::vector<ContentError> LoadContent(const std::string& root, bool full = true);
    // Steps 2 to 5. False, with a one-line reason in *error, when a service cannot start (the
    // trace file or the store cannot be written, SDL cannot start).
    bool Start(const RuntimeOptions& options, std::string* error);

    // Steps 5 to 2 in reverse: the engine (the scene's last hooks run), sound, SDL, the store
    // (committed and closed) and the trace (flushed and closed). What is left is memory only:
    // the content and the language tables, which the destructor frees. Safe to call again.
    void Close();

    ContentDb& content() { return *content_; }
    Trace& trace() { return *trace_; }
    PrefStore& store() { return *store_; }
    Engine& engine() { return *engine_; }
    bool started() const { return engine_ != nullptr; }

  private:
    // Declared in the order of creation: members go in the reverse one.
    std::unique_ptr<ContentDb> content_;
    // The language tables until the engine's scene takes them over (Start).
    std::unique_ptr<Localization> languages_;
    std::unique_ptr<Trace> trace_;
    std::unique_ptr<PrefStore> store_;
    bool sdlStarted_ = false;
    bool audioStarted_ = false;
    std::unique_ptr<Engine> engine_;
};
