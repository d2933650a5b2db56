#include "engine/core/SmallBlockPool.h"

#include <new>

namespace {
constexpr std::size_t kGrain = 16, kClasses = 64;  // pooled up to 1 KB
constexpr std::size_t kSlab = 64 * 1024;
struct FreeBlock {
    FreeBlock* next;
};
FreeBlock* g_free[kClasses] = {};
char* g_slab = nullptr;  // the slab blocks are cut from
std::size_t g_slabLeft = 0;

std::size_t ClassOf(std::size_t size) {
    return (size + kGrain - 1) / kGrain;
}
}  // namespace

void* SmallBlockPool::Allocate(std::size_t size) {
    const std::size_t k = ClassOf(size);
    if (k >= kClasses) return ::operator new(size);
    if (FreeBlock* b = g_free[k]) {
        g_free[k] = b->next;
        return b;
    }
    const std::size_t bytes = k * kGrain;
    if (g_slabLeft < bytes) {
        // The rest of a used-up slab is dropped: less than one block's worth.
        g_slab = static_cast<char*>(::operator new(kSlab));
        g_slabLeft = kSlab;
    }
    void* p = g_slab;
    g_slab += bytes;
    g_slabLeft -= bytes;
    return p;
}

void SmallBlockPool::Free(void* p, std::size_t size) noexcept {
    if (!p) return;
    const std::size_t k = ClassOf(size);
    if (k >= kClasses) {
        ::operator delete(p);
        return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    b->next = g_free[k];
    g_free[k] = b;
}
