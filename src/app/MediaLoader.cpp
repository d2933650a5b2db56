#include "app/MediaLoader.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

constexpr int kMaxLibraries = 8;

std::mutex& Lock() {
    static std::mutex m;
    return m;
}

// Written under the lock, read without it only to skip the lock once loaded.
void* handles[kMaxLibraries];

bool LoadLocked(int library, char* error, std::size_t size) {
    if (library < 0 || library >= farelane_media_library_count || library >= kMaxLibraries) {
        std::snprintf(error, size, "no media library number %d", library);
        return false;
    }
    if (handles[library]) return true;
    const char* soname = farelane_media_sonames[library];
    // Lazy binding inside the library: only what a run calls is ever looked up.
    void* h = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
    if (!h) {
        std::snprintf(error, size, "cannot load %s (%s)", soname, dlerror());
        return false;
    }
    for (int i = 0; i < farelane_media_symbol_count; ++i) {
        const FarelaneMediaSymbol& s = farelane_media_symbols[i];
        if (s.library != library) continue;
        void* f = dlsym(h, s.name);
        if (!f) {
            std::snprintf(error, size, "%s has no %s (%s)", soname, s.name, dlerror());
            dlclose(h);
            return false;
        }
        __atomic_store_n(&farelane_media_slots[i], f, __ATOMIC_RELEASE);
    }
    __atomic_store_n(&handles[library], h, __ATOMIC_RELEASE);
    return true;
}

}  // namespace

extern "C" bool farelane_media_load(int library, char* error, std::size_t size) {
    if (library >= 0 && library < kMaxLibraries &&
        __atomic_load_n(&handles[library], __ATOMIC_ACQUIRE))
        return true;
    std::lock_guard lock(Lock());
    return LoadLocked(library, error, size);
}

extern "C" bool farelane_media_loaded(int library) {
    return library >= 0 && library < kMaxLibraries &&
           __atomic_load_n(&handles[library], __ATOMIC_ACQUIRE) != nullptr;
}

extern "C" void* farelane_media_bind(int symbol) {
    const FarelaneMediaSymbol& s = farelane_media_symbols[symbol];
    char error[512];
    if (!farelane_media_load(s.library, error, sizeof error)) {
        // No way back into the caller, which expects the real function to have run.
        std::fprintf(stderr, "farelane: %s: %s is needed to draw and to play sound\n", error,
                     farelane_media_sonames[s.library]);
        std::_Exit(1);
    }
    return __atomic_load_n(&farelane_media_slots[symbol], __ATOMIC_ACQUIRE);
}

// A stub's first call lands here with the stub's number in r11 and the caller's arguments still
// in their registers: keep every register that may carry one (rdi, rsi, rdx, rcx, r8, r9, rax
// for the vector count of a variadic call, r10, xmm0-7), bind, restore them, and jump on to the
// real function as if it had been called directly.
__asm__(
    ".pushsection .text\n"
    ".p2align 4\n"
    ".globl farelane_media_resolve\n"
    ".hidden farelane_media_resolve\n"
    ".type farelane_media_resolve, @function\n"
    "farelane_media_resolve:\n"
    "    .cfi_startproc\n"
    "    pushq %rbp\n"
    "    .cfi_def_cfa_offset 16\n"
    "    .cfi_offset %rbp, -16\n"
    "    movq %rsp, %rbp\n"
    "    .cfi_def_cfa_register %rbp\n"
    "    pushq %rdi\n"
    "    pushq %rsi\n"
    "    pushq %rdx\n"
    "    pushq %rcx\n"
    "    pushq %r8\n"
    "    pushq %r9\n"
    "    pushq %rax\n"
    "    pushq %r10\n"
    "    subq $128, %rsp\n"
    "    movdqu %xmm0, 0(%rsp)\n"
    "    movdqu %xmm1, 16(%rsp)\n"
    "    movdqu %xmm2, 32(%rsp)\n"
    "    movdqu %xmm3, 48(%rsp)\n"
    "    movdqu %xmm4, 64(%rsp)\n"
    "    movdqu %xmm5, 80(%rsp)\n"
    "    movdqu %xmm6, 96(%rsp)\n"
    "    movdqu %xmm7, 112(%rsp)\n"
    "    movl %r11d, %edi\n"
    "    call farelane_media_bind\n"
    "    movq %rax, %r11\n"
    "    movdqu 0(%rsp), %xmm0\n"
    "    movdqu 16(%rsp), %xmm1\n"
    "    movdqu 32(%rsp), %xmm2\n"
    "    movdqu 48(%rsp), %xmm3\n"
    "    movdqu 64(%rsp), %xmm4\n"
    "    movdqu 80(%rsp), %xmm5\n"
    "    movdqu 96(%rsp), %xmm6\n"
    "    movdqu 112(%rsp), %xmm7\n"
    "    addq $128, %rsp\n"
    "    popq %r10\n"
    "    popq %rax\n"
    "    popq %r9\n"
    "    popq %r8\n"
    "    popq %rcx\n"
    "    popq %rdx\n"
    "    popq %rsi\n"
    "    popq %rdi\n"
    "    popq %rbp\n"
    "    .cfi_def_cfa %rsp, 8\n"
    "    jmpq *%r11\n"
    "    .cfi_endproc\n"
    ".size farelane_media_resolve, .-farelane_media_resolve\n"
    ".popsection\n");
