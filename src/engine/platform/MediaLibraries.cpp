#include "engine/platform/MediaLibraries.h"

#include <cstddef>

// Defined by build/farelane's loader (src/app/MediaLoader.cpp) only; a program that links the
// libraries has them from the start.
extern "C" bool farelane_media_load(int library, char* error, std::size_t size)
    __attribute__((weak));
extern "C" bool farelane_media_loaded(int library) __attribute__((weak));

bool MediaLibraries::OnDemand() {
    return farelane_media_load != nullptr;
}

bool MediaLibraries::Load(Library library, std::string* error) {
    if (!OnDemand()) return true;
    char reason[512] = "";
    if (farelane_media_load(static_cast<int>(library), reason, sizeof reason)) return true;
    if (error) *error = reason;
    return false;
}

bool MediaLibraries::Loaded(Library library) {
    return !OnDemand() || farelane_media_loaded(static_cast<int>(library));
}
