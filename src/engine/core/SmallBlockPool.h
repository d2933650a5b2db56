#pragma once
#include <cstddef>

// The memory of components and routine frames: free blocks by size class of 16 bytes, fed from
// slabs of 64 KB. A component or a routine started for the first time during play (a station's
// stop, the finish) takes a block cut at start-up instead of calling the allocator, and a freed
// block waits for the next one of its size. Blocks past 1 KB come from the heap. Slabs are kept
// for the life of the program. Single-threaded, like the rest of the object model.
class SmallBlockPool {
  public:
    static void* Allocate(std::size_t size);
    static void Free(void* p, std::size_t size) noexcept;
};
