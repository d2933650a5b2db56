/*
 * Validates the sound table that the content database has loaded, and answers whether a clip leads
 * to a sound. Check walks the table once and adds each fault to the caller's list, so one run
 * shows them together. Resolves reads the same document but passes over malformed entries
 * silently, leaving their faults to Check. Both look files up under the database's root, and
 * neither keeps state between calls.
 */
#include "engine/content/SoundTable.h"

#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/content/ContentDb.h"
#include "engine/content/ContentFiles.h"

namespace {
// A missing key, a value of another type and an empty string all give false, so a caller may read
// the key as a string once this is true.
bool IsText(const nlohmann::json& entry, const char* key) {
    auto it = entry.find(key);
    return it != entry.end() && it->is_string() && !it->get_ref<const std::string&>().empty();
}
}  // namespace

// One slash or dot anywhere is enough: "horn" is a table name, while "horn.wav" and "sfx/horn" are
// paths.
bool SoundTable::LooksLikeFile(const std::string& clip) {
    return clip.find('/') != std::string::npos || clip.find('.') != std::string::npos;
}

void SoundTable::Check(const ContentDb& db, std::vector<ContentError>& problems) {
    const nlohmann::json* doc = db.Document(kFile);
    if (!doc || !doc->is_object()) return;  // no table; a top that is no object has its problem
    auto report = [&](const std::string& ptr, std::string what) {
        problems.emplace_back(kFile, ptr, std::move(what));
    };
    for (auto it = doc->begin(); it != doc->end(); ++it)
        if (it.key() != "version" && it.key() != "sounds")
            report("/" + it.key(), "unknown key \"" + it.key() + "\"");
    auto list = doc->find("sounds");
    // Without an array there is nothing to walk, so this one problem ends the check, the engine's
    // place included.
    if (list == doc->end() || !list->is_array())
        return report("/sounds", "expected an array of sounds");
    ContentFiles files(db.root());
    std::unordered_map<std::string, size_t> names;
    for (size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& entry = (*list)[i];
        std::string ptr = "/sounds/" + std::to_string(i);
        if (!entry.is_object()) {
            report(ptr, "expected a sound {\"name\": NAME, \"file\": FILE}");
            continue;
        }
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (it.key() != "name" && it.key() != "file" && it.key() != "loop")
                report(ptr + "/" + it.key(), "unknown key \"" + it.key() + "\"");
        if (!IsText(entry, "name")) {
            report(ptr + "/name", "expected the sound's name, a non-empty string");
        } else {
            std::string name = entry["name"].get<std::string>();
            // emplace leaves an existing entry alone, so names keeps the first index of each name:
            // with "horn" at 2 and 5, the problem is put at /sounds/5/name and points back to 2.
            auto [seen, fresh] = names.emplace(name, i);
            if (!fresh)
                report(ptr + "/name", "expected a name no other entry has; \"" + name +
                                          "\" is entry " + std::to_string(seen->second) +
                                          " already");
        }
        if (!IsText(entry, "file")) {
            report(ptr + "/file", "expected the sound's file, a non-empty string");
        } else {
            std::string file = entry["file"].get<std::string>();
            if (!files.Exists(file))
                report(ptr + "/file",
                       "expected the file " + file + " in the content folder (spelt exactly so)");
        }
        if (entry.contains("loop") && !entry["loop"].is_boolean())
            report(ptr + "/loop", "expected true or false");
    }
    // The scene's list is made from this table in order: the engine loop keeps its place.
    auto engine = names.find(kEngineName);
    if (engine != names.end() && engine->second == kEngineIndex) return;
    // With 18 or more entries the problem is put at /sounds/17/name; a table of 10 has no index
    // 17, so it goes to the array itself.
    std::string where = list->size() > kEngineIndex
                            ? "/sounds/" + std::to_string(kEngineIndex) + "/name"
                            : std::string("/sounds");
    std::string what =
        std::string("expected \"") + kEngineName + "\" at index " + std::to_string(kEngineIndex);
    if (engine != names.end()) what += ", not at " + std::to_string(engine->second);
    report(where, what);
}

bool SoundTable::Resolves(const ContentDb& db, const std::string& clip) {
    if (clip.empty()) return false;
    const nlohmann::json* doc = db.Document(kFile);
    if (doc && doc->is_object() && doc->contains("sounds") && (*doc)["sounds"].is_array())
        for (const auto& entry : (*doc)["sounds"]) {
            if (!entry.is_object()) continue;
            if ((IsText(entry, "name") && entry["name"].get_ref<const std::string&>() == clip) ||
                (IsText(entry, "file") && entry["file"].get_ref<const std::string&>() == clip))
                return true;
        }
    // A clip outside the table counts only if it looks like a path, so a misspelt table name fails
    // here without a file lookup.
    return LooksLikeFile(clip) && ContentFiles(db.root()).Exists(clip);
}
