// A "Gameplay" reload at level 1: the old scene destroyed, the scene and the level layout
// instantiated from parsed content, every Awake and Start run. Budget: median under 1 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/content/ContentDb.h"
#include "engine/core/Engine.h"
#include "engine/languages/Localization.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/PrefStore.h"
#include "gameplay/LevelController.h"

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
