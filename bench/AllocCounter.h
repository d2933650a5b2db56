#pragma once
#include <atomic>
#include <cstddef>

// Counts every heap allocation of the benchmark program (operator new and the C allocator, so
// Box2D's and the libraries' allocations count too), so a benchmark can show that its steady
// state allocates nothing. Besides the program's totals, each thread has its own counts, and
// those made inside the frame loop's fixed steps are counted apart: a frame's budget and a fixed
// step's are measured separately, and a helper thread (the store's writer) is not the frame's.
namespace alloc_counter {
std::size_t Count();
std::size_t Bytes();
// This thread's allocations, all of them and those made inside fixed steps.
std::size_t ThreadCount();
std::size_t ThreadStepCount();
// Writes the call stack of every allocation to stderr while on (finding what allocates;
// symbolise the addresses with addr2line -f -C -e PROGRAM).
void SetStacks(bool on);
}  // namespace alloc_counter
