#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "AllocCounter.h"
#include "Budget.h"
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

// The game's keys in turn, as a level writes them.
const std::string& GameKey(std::size_t i) {
    static const std::string keys[] = {"Money", "MoneyLevel", "SumMoney", "PassengerNumb"};
    return keys[i % 4];
}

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

// Heap allocations of one committed write in steady state, on a file store and in memory (the
// level benchmarks' store). Budget: 0 (SQLite works in memory set aside when the store opens).
static void BM_PrefStoreWriteAllocations(benchmark::State& state) {
    BenchStore b;
    PrefStore memory;
    memory.OpenInMemory();
    PrefStore& store = state.range(0) ? memory : b.store;
    int32_t money = 0;
    for (std::size_t i = 0; i < 200; ++i) store.SetInt(GameKey(i), ++money);  // warm
    const std::size_t before = alloc_counter::ThreadCount();
    std::size_t writes = 0;
    alloc_counter::SetStacks(std::getenv("FARELANE_ALLOC_STACKS") != nullptr);
    for (auto _ : state) {
        store.SetInt(GameKey(writes), ++money);
        ++writes;
    }
    alloc_counter::SetStacks(false);
    const std::size_t allocs = alloc_counter::ThreadCount() - before;
    state.counters["allocs_per_write"] =
        static_cast<double>(allocs) / static_cast<double>(writes ? writes : 1);
    if (allocs != 0)
        budget::Miss(state.range(0) ? "store write, in memory" : "store write, file",
                     std::to_string(allocs) + " allocations in " + std::to_string(writes) +
                         " writes, budget 0");
}
BENCHMARK(BM_PrefStoreWriteAllocations)->Arg(0)->Arg(1)->Iterations(500)->UseRealTime();

// What a frame pays for a store write: the longest SetInt of 300 (one a frame, as a level's
// fares come far apart), committed on the caller's thread (0) or handed to the writer thread (1).
// Budget: the worst under 1 ms, a small part of a 16.7 ms frame (a phone's flash takes several
// ms to fsync, often more).
static void BM_PrefStoreWriteWorstFrame(benchmark::State& state) {
    BenchStore b;
    if (!b.ok) {
        state.SkipWithError("cannot open the store");
        return;
    }
    const bool offThread = state.range(0) != 0;
    b.store.SetCommitOffThread(offThread);
    int32_t money = 0;
    double worst = 0, total = 0;
    std::size_t writes = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        b.store.SetInt("Money", ++money);
        b.store.Poll();
        double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                        .count();
        worst = std::max(worst, us);
        total += us;
        ++writes;
        // The rest of the frame: the writer commits meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    b.store.Flush();
    state.counters["worst_us"] = worst;
    state.counters["mean_us"] = total / static_cast<double>(writes ? writes : 1);
    if (offThread && worst >= 1000)
        budget::Miss("store write off the frame loop",
                     "worst " + std::to_string(worst) + " us in a frame, budget < 1000 us");
}
BENCHMARK(BM_PrefStoreWriteWorstFrame)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(300)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
