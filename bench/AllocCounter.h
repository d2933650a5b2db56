#pragma once
#include <atomic>
#include <cstddef>

// Counts every heap allocation of the benchmark program (operator new and the C allocator, so
// Box2D's and the libraries' allocations count too), so a benchmark can show that its steady
// state allocates nothing.
namespace alloc_counter {
std::size_t Count();
std::size_t Bytes();
}  // namespace alloc_counter
