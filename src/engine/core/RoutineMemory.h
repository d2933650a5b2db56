#pragma once
#include <cstddef>

// The memory of routine frames: free blocks by size class of 16 bytes, fed from slabs of 64 KB,
// so that a routine started for the first time during play (a station's stop, the finish)
// takes a block that was set aside at start-up instead of calling the allocator, and a finished
// routine's block waits for the next one of its size. Frames past 1 KB come from the heap.
// Single-threaded, like the rest of the object model.
class RoutineMemory {
  public:
    static void* Allocate(std::size_t size);
    static void Free(void* p, std::size_t size) noexcept;
    // Bytes of slab handed out so far (tests, benchmarks).
    static std::size_t slabUsed();
};
