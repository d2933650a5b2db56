// A "Gameplay" reload at level 1: the old scene destroyed, the scene and the level layout
// instantiated from parsed content, every Awake and Start run. Budget: median under 1 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "AllocCounter.h"
#include "Budget.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/content/ContentDb.h"
#include "engine/loop/Engine.h"
#include "engine/input/Input.h"
#include "engine/languages/Localization.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/PrefStore.h"
#include "gameplay/GameData.h"
#include "gameplay/LevelController.h"
#include "gameplay/PlayerMove.h"

static void GameplayReload(benchmark::State& state, int level) {
    Debug::SetEcho(false);
    ContentDb db;
    db.Load(FARELANE_SOURCE_CONTENT);
    PrefStore store;
    store.OpenInMemory();
    PlayerPrefs::Attach(&store);
    AudioBackend::Set(std::make_unique<RecordingAudioBackend>(false));
    {
        Engine engine;
        engine.SetVirtualClock(true);
        engine.SetContent(&db);
        Localization::Of(engine.scene()).Load(db);
        engine.LoadSceneNow("Gameplay");
        engine.Frame(1.0 / 60);
        store.SetInt(GameData::LEVEL, level);
        engine.LoadScene("Gameplay");
        engine.Frame(1.0 / 60);
        for (auto _ : state) {
            engine.LoadScene("Gameplay");
            engine.Frame(1.0 / 60);  // destroy, instantiate, Awake, Start (level layout)
        }
        if (!LevelController::instance || LevelController::instance->getLevelData != level)
            state.SkipWithError("the level was not loaded");
        state.counters["objects"] = static_cast<double>(engine.scene().objectCount());
    }
    AudioBackend::Set(nullptr);
    PlayerPrefs::Attach(nullptr);
}
static void BM_GameplayReloadLevel1(benchmark::State& state) {
    GameplayReload(state, 1);
}
BENCHMARK(BM_GameplayReloadLevel1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
// Any shipped level by its number (scripts/bench.sh runs the busiest of them).
static void BM_GameplayReloadLevel(benchmark::State& state) {
    GameplayReload(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_GameplayReloadLevel)
    ->DenseRange(1, 50)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A level driven with the screen held, after a tap on the play area: heap allocations of this
// thread once warm, those inside fixed steps (FixedUpdate, physics, contacts, traffic recycling,
// the stations' and the finish's trigger events) and those of whole frames (Update, routines,
// tweens, the end of frame: the level's events, texts, sounds, the store) counted apart. Budget:
// 0 for both, on every shipped level (1: stations, the finish and the victory count-up; 2 to 5:
// traffic and crashes).
static void LevelFrameAllocations(benchmark::State& state, int level) {
    Debug::SetEcho(false);
    ContentDb db;
    db.Load(FARELANE_SOURCE_CONTENT);
    PrefStore store;
    store.OpenInMemory();
    PlayerPrefs::Attach(&store);
    AudioBackend::Set(std::make_unique<RecordingAudioBackend>(false));
    {
        Engine engine;
        engine.SetVirtualClock(true);
        engine.SetContent(&db);
        Localization::Of(engine.scene()).Load(db);
        // The first start writes the store's keys, as on a phone; then the level is loaded.
        engine.LoadSceneNow("Gameplay");
        engine.Frame(1.0 / 60);
        store.SetInt(GameData::LEVEL, level);
        engine.LoadScene("Gameplay");
        engine.Frame(1.0 / 60);
        for (int i = 0; i < 90; ++i) engine.Frame(1.0 / 60);  // past the start screen's intro
        Input::QueueDown({360, 640});
        engine.Frame(1.0 / 60);
        Input::QueueUp({360, 640});
        engine.Frame(1.0 / 60);
        Input::QueueHold(true);
        for (int i = 0; i < 120; ++i) engine.Frame(1.0 / 60);
        const std::size_t before = alloc_counter::ThreadCount();
        const std::size_t stepsBefore = alloc_counter::ThreadStepCount();
        const std::size_t bytesBefore = alloc_counter::Bytes();
        std::size_t frames = 0, steps = 0;
        float farthest = 0;
        alloc_counter::SetStacks(std::getenv("FARELANE_ALLOC_STACKS") != nullptr);
        for (auto _ : state) {
            engine.Frame(1.0 / 60);
            ++frames;
            steps += static_cast<std::size_t>(engine.fixedStepsThisFrame());
            if (PlayerMove::instance) farthest = std::max(farthest, PlayerMove::instance->distance);
        }
        alloc_counter::SetStacks(false);
        const std::size_t all = alloc_counter::ThreadCount() - before;
        const std::size_t inSteps = alloc_counter::ThreadStepCount() - stepsBefore;
        const std::size_t inFrames = all - inSteps;
        state.counters["allocs_per_step"] =
            static_cast<double>(inSteps) / static_cast<double>(steps ? steps : 1);
        state.counters["allocs_per_frame"] =
            static_cast<double>(inFrames) / static_cast<double>(frames ? frames : 1);
        state.counters["step_allocs"] = static_cast<double>(inSteps);
        state.counters["frame_allocs"] = static_cast<double>(inFrames);
        state.counters["fixed_steps"] = static_cast<double>(steps);
        state.counters["program_bytes"] = static_cast<double>(alloc_counter::Bytes() - bytesBefore);
        const std::string name = "level " + std::to_string(level) + " frames";
        if (!LevelController::instance || LevelController::instance->getLevelData != level)
            state.SkipWithError("the level was not loaded");
        else if (farthest <= 0)
            state.SkipWithError("the car did not drive");
        if (inSteps != 0)
            budget::Miss(name, std::to_string(inSteps) + " allocations in fixed steps, budget 0");
        if (inFrames != 0)
            budget::Miss(name, std::to_string(inFrames) +
                                   " allocations in frames outside fixed steps, budget 0");
        Input::Reset();
    }
    AudioBackend::Set(nullptr);
    PlayerPrefs::Attach(nullptr);
}

// Level 1 held to its end: the stations, the finish, the victory screen.
static void BM_GameplayLevel1FrameAllocations(benchmark::State& state) {
    LevelFrameAllocations(state, 1);
}
BENCHMARK(BM_GameplayLevel1FrameAllocations)->Iterations(3000);

// Level 2 held: streams of traffic recycled, and the crash that ends the run.
static void BM_GameplayLevel2FrameAllocations(benchmark::State& state) {
    LevelFrameAllocations(state, 2);
}
BENCHMARK(BM_GameplayLevel2FrameAllocations)->Iterations(3000);

// Levels 3 to 5 held: path traffic, glide streams, stations and crashes of the busier maps.
static void BM_GameplayLevel3FrameAllocations(benchmark::State& state) {
    LevelFrameAllocations(state, 3);
}
BENCHMARK(BM_GameplayLevel3FrameAllocations)->Iterations(3000);
static void BM_GameplayLevel4FrameAllocations(benchmark::State& state) {
    LevelFrameAllocations(state, 4);
}
BENCHMARK(BM_GameplayLevel4FrameAllocations)->Iterations(3000);
static void BM_GameplayLevel5FrameAllocations(benchmark::State& state) {
    LevelFrameAllocations(state, 5);
}
BENCHMARK(BM_GameplayLevel5FrameAllocations)->Iterations(3000);

// Any shipped level held, by its number (scripts/bench.sh runs the busiest of them).
static void BM_GameplayLevelFrameAllocations(benchmark::State& state) {
    LevelFrameAllocations(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_GameplayLevelFrameAllocations)->DenseRange(1, 50)->Iterations(3000);
