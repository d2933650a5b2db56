#include "engine/content/SpriteCheck.h"

#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/content/ContentDb.h"
#include "engine/content/ContentFiles.h"

namespace {

void CheckSpritesOf(const ContentDb& db, const UnitDef& unit, const ObjectDef& o,
                    ContentFiles& files, std::unordered_map<std::string, bool>& known,
                    std::vector<ContentError>& problems) {
    for (const auto& c : o.components) {
        if (!c.data) continue;
        auto it = c.data->find("sprite");
        if (it == c.data->end() || !it->is_string()) continue;
        const std::string& name = it->get_ref<const std::string&>();
        if (name.empty()) continue;
        // A sprite used by hundreds of road pieces is looked up once.
        auto [entry, fresh] = known.try_emplace(name, false);
        if (fresh)
            entry->second = files.Exists("sprites/" + name + ".svg") ||
                            files.Exists("sprites/" + name + ".png");
        if (!entry->second)
            problems.emplace_back(unit.file, c.pointer + "/sprite",
                                  "expected sprites/" + name + ".svg or .png for the sprite \"" +
                                      name + "\" (spelt exactly so)");
    }
    for (const auto& child : o.children) CheckSpritesOf(db, unit, child, files, known, problems);
}

}  // namespace

void CheckSprites(const ContentDb& db, std::vector<ContentError>& problems) {
    ContentFiles files(db.root());
    std::unordered_map<std::string, bool> known;
    for (const auto* units : {&db.scenes(), &db.templates()})
        for (const auto& [name, unit] : *units)
            for (const auto& root : unit->roots)
                CheckSpritesOf(db, *unit, root, files, known, problems);
}
