#pragma once
#include <string>

// The media libraries: SDL2 (window, drawing, events) and its companions for pictures, fonts
// and sound. The game program loads each when a run first needs it, so a headless run starts
// without any of them; tests and tools that link them get them at start as usual.
class MediaLibraries {
  public:
    // The order of the loader's table (CMakeLists.txt, FARELANE_MEDIA_LIBRARIES): kSound is
    // SDL_mixer (the web page's sound), kVorbis the Ogg decoder of the desktop's own mixer.
    enum class Library { kSdl = 0, kImage = 1, kFont = 2, kSound = 3, kVorbis = 4 };

    // Makes sure the library is in the process. False, with the reason in *error, when it
    // cannot be loaded; the run can then go on without what it gives (silence for kSound).
    static bool Load(Library library, std::string* error);
    // Whether the library is in the process now.
    static bool Loaded(Library library);
    // Whether this program loads them on demand rather than at start.
    static bool OnDemand();
};
