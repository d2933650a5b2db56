// The content check over one fuzzed file of every kind the game reads: a scene, a template
// file, a level, the sound table, a language table. The first byte picks the kind; the rest is
// the file. Whatever the text, the check must report problems and never crash or hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzContent.h"
#include "engine/content/ContentDb.h"
#include "engine/loop/ContentCheck.h"
#include "engine/platform/Trace.h"

namespace {

constexpr const char* kKinds[] = {
    "scenes/Gameplay.json", "templates/fuzz.json", "levels/level_01.json",
    "sounds/sounds.json",   "texts/English.json",  "texts/Vietnamese.json",
};

const fuzzing::fs::path& Folder() {
    static const fuzzing::fs::path dir =
        fuzzing::ContentFolder("content", {"templates", "levels", "sounds", "texts", "sprites"});
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    Debug::SetEcho(false);
    const std::string rel = kKinds[data[0] % std::size(kKinds)];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    fuzzing::WriteFile(Folder(), rel, text);
    ContentDb db;
    LoadAndCheckContent(db, Folder().string());
    // The next input starts from the shipped file again.
    fuzzing::fs::remove(Folder() / rel);
    fuzzing::fs::path shipped = fuzzing::fs::path(FARELANE_SOURCE_CONTENT) / rel;
    if (fuzzing::fs::exists(shipped)) fuzzing::fs::copy(shipped, Folder() / rel);
    return 0;
}
