// The benchmark program's main: Google Benchmark's, then a non-zero exit status when a
// benchmark found its budget missed (so scripts and CI see it without reading the table).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "Budget.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::string misses = budget::Misses();
    if (misses.empty()) return 0;
    std::fprintf(stderr, "budgets missed:\n%s", misses.c_str());
    return 1;
}
