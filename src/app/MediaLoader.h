#pragma once
#include <cstddef>

// build/farelane does not link the media libraries (SDL2, SDL2_image, SDL2_ttf, SDL2_mixer): a
// headless run never needs them, and loading them and the libraries they pull in (X11, Wayland,
// PulseAudio, codecs) would cost more than the whole run. Each function the program calls in
// them is a stub generated at build time (cmake/MediaStubs.cmake); the first call of one loads
// its library with dlopen and binds every stub of that library. MediaLibraries::Load does the
// same ahead of time where a run can go on without the library (sound).

extern "C" {
struct FarelaneMediaSymbol {
    const char* name;
    int library;  // index into farelane_media_sonames
};
// Written by the generator, in the order of MediaLibraries::Library.
extern const char* const farelane_media_sonames[];
extern const int farelane_media_library_count;
extern const FarelaneMediaSymbol farelane_media_symbols[];
extern const int farelane_media_symbol_count;
extern void* farelane_media_slots[];

// Loads a library and binds its stubs; false with the reason in error when it can't be loaded.
bool farelane_media_load(int library, char* error, std::size_t size);
// Whether the library is loaded.
bool farelane_media_loaded(int library);
// Called by a stub's first call: loads the stub's library (or ends the program with a message
// when it is missing) and returns the function to go on to.
void* farelane_media_bind(int symbol);
}
