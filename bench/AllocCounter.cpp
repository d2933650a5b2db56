/*
 * Takes the place of the C allocator and the global operator new and delete, so requests pass
 * through Note before glibc serves them. The operators call this file's malloc and free, so an
 * allocation made by new is counted once, in malloc. Nothing resets the counters: a caller reads
 * one before and after a stretch of work and subtracts. The program's totals are relaxed atomics
 * shared by the threads, while the per-thread counts need no synchronisation.
 */
#include "AllocCounter.h"

#include <execinfo.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/Time.h"

// glibc's own entry points: the program's malloc below counts and forwards to them.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {
std::atomic<std::size_t> g_count{0};
std::atomic<std::size_t> g_bytes{0};
std::atomic<bool> g_stacks{false};
// Set while this thread is inside backtrace: what that allocates comes back through malloc and
// Note, and WriteStack would call itself again without this flag.
thread_local bool t_inside = false;
thread_local std::size_t t_count = 0;
thread_local std::size_t t_stepCount = 0;

// With stacks on, each allocation writes its call stack to stderr (addresses: addr2line -f -C).
void WriteStack() {
    if (t_inside) return;
    t_inside = true;
    void* frames[24];
    int n = backtrace(frames, 24);
    static const char kHead[] = "== allocation\n";
    ssize_t w = write(2, kHead, sizeof kHead - 1);
    (void)w;
    // Writes straight to the descriptor; backtrace_symbols would return its strings in malloc'd
    // memory.
    backtrace_symbols_fd(frames, n, 2);
    t_inside = false;
}

void Note(std::size_t n) {
    g_count.fetch_add(1, std::memory_order_relaxed);
    g_bytes.fetch_add(n, std::memory_order_relaxed);
    ++t_count;
    // The frame loop runs on one thread: only it is ever inside a fixed step.
    if (Time::inFixedStep()) ++t_stepCount;
    if (g_stacks.load(std::memory_order_relaxed)) WriteStack();
}
}  // namespace

std::size_t alloc_counter::Count() {
    return g_count.load(std::memory_order_relaxed);
}

std::size_t alloc_counter::ThreadCount() {
    return t_count;
}

std::size_t alloc_counter::ThreadStepCount() {
    return t_stepCount;
}

void alloc_counter::SetStacks(bool on) {
    if (on) {
        // The first backtrace loads the unwinder, which allocates: get that done now.
        void* frames[2];
        t_inside = true;
        backtrace(frames, 2);
        t_inside = false;
    }
    g_stacks.store(on, std::memory_order_relaxed);
}

std::size_t alloc_counter::Bytes() {
    return g_bytes.load(std::memory_order_relaxed);
}

extern "C" {
void* malloc(std::size_t n) {
    Note(n);
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
    Note(n * size);
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
    // Counts as one allocation of the whole new size, even if the block grows in place: going from
    // 100 to 150 bytes adds 150.
    Note(n);
    return __libc_realloc(p, n);
}
void free(void* p) {
    __libc_free(p);
}
void* aligned_alloc(std::size_t align, std::size_t n) {
    Note(n);
    return __libc_memalign(align, n);
}
void* memalign(std::size_t align, std::size_t n) {
    Note(n);
    return __libc_memalign(align, n);
}
int posix_memalign(void** out, std::size_t align, std::size_t n) {
    Note(n);
    void* p = __libc_memalign(align, n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}

void* operator new(std::size_t n) {
    // malloc(0) may return null, which would look like a failure here, so an empty request asks
    // for 1 byte and is counted as 1.
    if (void* p = malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return malloc(n ? n : 1);
}
void operator delete(void* p) noexcept {
    free(p);
}
void operator delete[](void* p) noexcept {
    free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    free(p);
}
