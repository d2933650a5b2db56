#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/store/PrefStore.h"

namespace fs = std::filesystem;

namespace {

// A store on a real disk (not tmpfs), so each commit pays its fsync. FARELANE_BENCH_DIR picks
// another folder, e.g. on the device being measured.
struct BenchStore {
    BenchStore() {
        const char* base = std::getenv("FARELANE_BENCH_DIR");
        dir = fs::path(base ? base : "/var/tmp") /
              ("farelane-prefs-bench-" + std::to_string(getpid()));
        fs::remove_all(dir);
        std::string error;
        if (!store.Open((dir / "prefs.db").string(), &error)) ok = false;
        store.SetInt("Money", 0);
        store.SetInt("Level", 7);
    }
    ~BenchStore() {
        store.Close();
        fs::remove_all(dir);
    }
    fs::path dir;
    PrefStore store;
    bool ok = true;
};

}  // namespace

// One committed write, as when a fare is paid: WAL append plus fsync (synchronous=FULL).
static void BM_PrefStoreSetInt(benchmark::State& state) {
    BenchStore b;
    if (!b.ok) {
        state.SkipWithError("cannot open the store");
        return;
    }
    int32_t money = 0;
    for (auto _ : state) b.store.SetInt("Money", ++money);
}
BENCHMARK(BM_PrefStoreSetInt)->UseRealTime();

// One read, as game code does many times a frame: served from memory.
static void BM_PrefStoreGetInt(benchmark::State& state) {
    BenchStore b;
    const std::string key = "Level";
    for (auto _ : state) benchmark::DoNotOptimize(b.store.GetInt(key));
}
BENCHMARK(BM_PrefStoreGetInt);
