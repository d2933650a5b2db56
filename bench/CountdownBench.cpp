// A counting step of the money counter: timer, Quadratic Out curve, rounding and callback.
// It runs every frame while a figure counts up, so it must not touch the heap.
#include <benchmark/benchmark.h>

#include "AllocCounter.h"
#include "engine/loop/Engine.h"
#include "toolkit/Countdown.h"
#include "toolkit/_Countdown.h"

namespace {

void BM_CountdownIntSmoothStep(benchmark::State& state) {
    Engine engine;
    engine.SetVirtualClock(true);
    auto* owner = engine.scene().CreateObject("counter")->AddComponent<Countdown>();
    int shown = 0;
    // Looping, so the benchmark also crosses the completing step and the restart.
    Countdown* t = _Countdown::_IntRUp(
                       owner, [&shown](int v) { shown = v; }, 0, 1234, 1)
                       ->SetOverrideTimeScale(true)
                       ->SetAutoRestart(true)
                       ->SetCompleteFunction([&shown] { benchmark::DoNotOptimize(shown); });
    engine.Frame(1.0 / 60);  // Start

    const std::size_t before = alloc_counter::Count();
    std::size_t steps = 0;
    for (auto _ : state) {
        t->Update();
        benchmark::DoNotOptimize(shown);
        ++steps;
    }
    const std::size_t allocs = alloc_counter::Count() - before;
    state.counters["allocs"] = static_cast<double>(allocs);
    state.counters["allocs_per_step"] =
        static_cast<double>(allocs) / static_cast<double>(steps ? steps : 1);
    if (allocs != 0) state.SkipWithError("a counting step of Countdown allocated on the heap");
}
BENCHMARK(BM_CountdownIntSmoothStep);

}  // namespace
