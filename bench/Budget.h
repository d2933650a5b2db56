#pragma once
#include <string>

// Budgets that a benchmark checks itself: a benchmark whose figure misses its budget says so
// here, and the program (BenchMain.cpp) exits with status 1 after the run, as traffic50 does.
namespace budget {
// Records a missed budget: the benchmark's name and what was measured against what.
void Miss(const std::string& benchmark, const std::string& what);
// The misses so far, one a line; empty when every budget held.
std::string Misses();
}  // namespace budget
