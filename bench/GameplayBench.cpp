// A "Gameplay" reload at level 1: the old scene destroyed, the scene and the level layout
// instantiated from parsed content, every Awake and Start run. Budget: median under 1 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocCounter.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/content/ContentDb.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/languages/Localization.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/PrefStore.h"
#include "gameplay/LevelController.h"
#include "gameplay/PlayerMove.h"

static void BM_GameplayReloadLevel1(benchmark::State& state) {
    Debug::SetEcho(false);
    ContentDb db;
    db.Load(FARELANE_SOURCE_CONTENT);
    Localization::Load(db);
    PrefStore store;
    store.OpenInMemory();
    PlayerPrefs::Attach(&store);
    AudioBackend::Set(std::make_unique<RecordingAudioBackend>(false));
    {
        Engine engine;
        engine.SetVirtualClock(true);
        engine.SetContent(&db);
        engine.LoadSceneNow("Gameplay");
        engine.Frame(1.0 / 60);
        for (auto _ : state) {
            engine.LoadScene("Gameplay");
            engine.Frame(1.0 / 60);  // destroy, instantiate, Awake, Start (level layout)
        }
        if (!LevelController::instance || LevelController::instance->getLevelData != 1)
            state.SkipWithError("level 1 was not loaded");
        state.counters["objects"] = static_cast<double>(engine.scene().objectCount());
    }
    AudioBackend::Set(nullptr);
    PlayerPrefs::Attach(nullptr);
}
BENCHMARK(BM_GameplayReloadLevel1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Level 1 driven with the screen held, after a tap on the play area: heap allocations per frame
// once warm (frames hold the fixed steps, their contacts, traffic recycling and the level's
// events). Budget: 0.
static void BM_GameplayLevel1FrameAllocations(benchmark::State& state) {
    Debug::SetEcho(false);
    ContentDb db;
    db.Load(FARELANE_SOURCE_CONTENT);
    Localization::Load(db);
    PrefStore store;
    store.OpenInMemory();
    PlayerPrefs::Attach(&store);
    AudioBackend::Set(std::make_unique<RecordingAudioBackend>(false));
    {
        Engine engine;
        engine.SetVirtualClock(true);
        engine.SetContent(&db);
        engine.LoadSceneNow("Gameplay");
        for (int i = 0; i < 90; ++i) engine.Frame(1.0 / 60);  // past the start screen's intro
        Input::QueueDown({360, 640});
        engine.Frame(1.0 / 60);
        Input::QueueUp({360, 640});
        engine.Frame(1.0 / 60);
        Input::QueueHold(true);
        for (int i = 0; i < 600; ++i) engine.Frame(1.0 / 60);
        std::size_t before = alloc_counter::Count(), frames = 0, steps = 0;
        for (auto _ : state) {
            engine.Frame(1.0 / 60);
            ++frames;
            steps += static_cast<std::size_t>(engine.fixedStepsThisFrame());
        }
        std::size_t allocs = alloc_counter::Count() - before;
        state.counters["allocs_per_frame"] =
            static_cast<double>(allocs) / static_cast<double>(frames ? frames : 1);
        state.counters["fixed_steps"] = static_cast<double>(steps);
        state.counters["allocs"] = static_cast<double>(allocs);
        // The level's events (stations, the finish, the store, sounds) run in these frames too.
        if (!PlayerMove::instance || PlayerMove::instance->realSpeed <= 0)
            state.SkipWithError("the car is not driving");
        Input::Reset();
    }
    AudioBackend::Set(nullptr);
    PlayerPrefs::Attach(nullptr);
}
BENCHMARK(BM_GameplayLevel1FrameAllocations)->Iterations(3000);
