#pragma once
#include <atomic>
#include <cstddef>

// Counts every global operator new of the benchmark program, so a benchmark can show that its
// steady state allocates nothing.
namespace alloc_counter {
std::size_t Count();
}
