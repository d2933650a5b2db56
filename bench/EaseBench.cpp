#include <benchmark/benchmark.h>

#include <array>

#include "engine/routines/Ease.h"

// 1000 progress values through one curve: what a frame full of tweens costs in easing alone.
static void BM_EaseValue1000(benchmark::State& state) {
    const Ease e = static_cast<Ease>(state.range(0));
    std::array<float, 1000> ts;
    for (size_t i = 0; i < ts.size(); ++i) ts[i] = static_cast<float>(i) / (ts.size() - 1);
    for (auto _ : state) {
        float sum = 0;
        for (float t : ts) sum += EaseValue(e, t);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * ts.size());
}
BENCHMARK(BM_EaseValue1000)
    ->Arg(static_cast<int>(Ease::OutQuad))
    ->Arg(static_cast<int>(Ease::InOutBack))
    ->Arg(static_cast<int>(Ease::InOutBounce))
    ->Arg(static_cast<int>(Ease::InOutSine));
