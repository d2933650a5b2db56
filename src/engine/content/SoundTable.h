#pragma once
#include <string>
#include <vector>

#include "engine/content/ContentError.h"

class ContentDb;

// The sound table, sounds/sounds.json: {"version":1,"sounds":[{"name":N,"file":F,"loop":B}]}.
// An audio source plays a clip that is a table name, a file the table names, or a file path
// of its own under the content folder.
class SoundTable {
  public:
    static constexpr const char* kFile = "sounds/sounds.json";
    // The place the engine loop must keep: the scene's sound list is made from this table in
    // its order, and game code sets the loop's volume by that place.
    static constexpr size_t kEngineIndex = 17;
    static constexpr const char* kEngineName = "engine";

    // Every fault of the table, if there is one: its shape, each entry's name and file (strings,
    // names unique), each file present as written, "engine" in its place.
    static void Check(const ContentDb& db, std::vector<ContentError>& problems);
    // Whether an audio source would find something to play for clip. Entries that are not
    // well formed are passed over, never trusted.
    static bool Resolves(const ContentDb& db, const std::string& clip);
    // Whether clip is read as a file path rather than a table name.
    static bool LooksLikeFile(const std::string& clip);
};
