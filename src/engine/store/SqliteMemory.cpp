#include "engine/store/SqliteMemory.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// Classes of 16 bytes up to 1 KB, then of 1 KB up to 64 KB; larger blocks come from malloc and
// go back to it. Each block carries its class in an 8-byte header (SQLite wants 8-byte
// alignment, which the header keeps).
constexpr std::size_t kHeader = 8;
constexpr std::size_t kSmallGrain = 16, kSmallClasses = 64;    // up to 1 KB
constexpr std::size_t kLargeGrain = 1024, kLargeClasses = 64;  // up to 64 KB
constexpr std::size_t kClasses = kSmallClasses + kLargeClasses;
constexpr std::size_t kSlab = 256 * 1024;
// ClassOf's answer for a block too large to pool. Such a block's header holds kClasses plus
// its size instead of a class.
constexpr std::size_t kUnpooled = kClasses;

struct FreeBlock {
    FreeBlock* next;
};

std::mutex g_mutex;
FreeBlock* g_free[kClasses] = {};
char* g_slab = nullptr;
std::size_t g_slabLeft = 0;
bool g_installed = false;

std::size_t ClassOf(std::size_t bytes) {
    if (bytes <= kSmallGrain * (kSmallClasses - 1)) return (bytes + kSmallGrain - 1) / kSmallGrain;
    std::size_t k = kSmallClasses + (bytes + kLargeGrain - 1) / kLargeGrain;
    return k < kClasses ? k : kUnpooled;
}

std::size_t BytesOf(std::size_t k) {
    return k < kSmallClasses ? k * kSmallGrain : (k - kSmallClasses) * kLargeGrain;
}

std::size_t& HeaderOf(void* p) {
    return *reinterpret_cast<std::size_t*>(static_cast<char*>(p) - kHeader);
}

int Init(void*) {
    return SQLITE_OK;
}
void Shutdown(void*) {}
void* Malloc(int n) {
    return SqliteMemory::Allocate(n);
}
void* Realloc(void* p, int n) {
    return SqliteMemory::Reallocate(p, n);
}

}  // namespace

bool SqliteMemory::Install() {
    static const bool taken = [] {
        static const sqlite3_mem_methods methods = {
            Malloc, SqliteMemory::Free, Realloc, SqliteMemory::Size, SqliteMemory::Roundup,
            Init,   Shutdown,           nullptr};
        if (sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) != SQLITE_OK) return false;
        // No page cache set aside up front: SQLite would carve a bulk of forty pages (170 KB,
        // every page written to) at its first read, for a store of a few pages. Each page is
        // allocated when first needed instead, from the classes above.
        sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
        return true;
    }();
    g_installed = taken;
    return taken;
}

bool SqliteMemory::installed() {
    return g_installed;
}

void* SqliteMemory::Allocate(int bytes) {
    if (bytes <= 0) return nullptr;
    const std::size_t k = ClassOf(static_cast<std::size_t>(bytes));
    if (k == kUnpooled) {
        auto* raw = static_cast<char*>(std::malloc(static_cast<std::size_t>(bytes) + kHeader));
        if (!raw) return nullptr;
        *reinterpret_cast<std::size_t*>(raw) = kClasses + static_cast<std::size_t>(bytes);
        return raw + kHeader;
    }
    std::lock_guard lock(g_mutex);
    void* p;
    if (FreeBlock* b = g_free[k]) {
        g_free[k] = b->next;
        p = b;
    } else {
        const std::size_t need = BytesOf(k) + kHeader;
        if (g_slabLeft < need) {
            g_slab = static_cast<char*>(std::malloc(kSlab));
            if (!g_slab) return nullptr;
            g_slabLeft = kSlab;
        }
        p = g_slab + kHeader;
        g_slab += need;
        g_slabLeft -= need;
    }
    HeaderOf(p) = k;
    return p;
}

void SqliteMemory::Free(void* p) {
    if (!p) return;
    const std::size_t k = HeaderOf(p);
    if (k >= kClasses) {
        std::free(static_cast<char*>(p) - kHeader);
        return;
    }
    std::lock_guard lock(g_mutex);
    auto* b = static_cast<FreeBlock*>(p);
    b->next = g_free[k];
    g_free[k] = b;
}

int SqliteMemory::Size(void* p) {
    if (!p) return 0;
    const std::size_t k = HeaderOf(p);
    return static_cast<int>(k >= kClasses ? k - kClasses : BytesOf(k));
}

int SqliteMemory::Roundup(int bytes) {
    if (bytes <= 0) return 0;
    const std::size_t k = ClassOf(static_cast<std::size_t>(bytes));
    if (k == kUnpooled) return (bytes + 7) & ~7;
    return static_cast<int>(BytesOf(k));
}

void* SqliteMemory::Reallocate(void* p, int bytes) {
    if (!p) return Allocate(bytes);
    if (bytes <= 0) {
        Free(p);
        return nullptr;
    }
    const int had = Size(p);
    const std::size_t k = HeaderOf(p);
    // Still in its class (or, unpooled, no larger): the block stays.
    if (k < kClasses ? bytes <= had : bytes == had) return p;
    void* q = Allocate(bytes);
    if (!q) return nullptr;
    std::memcpy(q, p, static_cast<std::size_t>(bytes < had ? bytes : had));
    Free(p);
    return q;
}
