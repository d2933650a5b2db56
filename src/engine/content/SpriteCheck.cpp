/*
 * Checks the sprite pictures in two separate passes that add to the same list of problems. The
 * first takes the .svg and .png files directly in the sprites folder and tests their size and
 * opening bytes, whether or not a component uses them. The second walks the object trees of scenes
 * and templates and checks that each sprite name has a file. Its lookups share one table of
 * results, so a name is searched for once however often it occurs.
 */
#include "engine/content/SpriteCheck.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/content/ContentDb.h"
#include "engine/content/ContentFiles.h"
#include "engine/content/ContentLimits.h"

namespace {

namespace fs = std::filesystem;

// What a picture file must start with: a PNG's signature, or for SVG an XML text whose first
// element is <svg> (after an optional byte-order mark, declaration, comments and white space).
std::string PictureProblem(const fs::path& file) {
    std::error_code ec;
    std::uintmax_t bytes = fs::file_size(file, ec);
    if (ec) return "expected a picture file that can be read";
    if (bytes > ContentLimits::kMaxSpriteBytes)
        return "expected a picture of at most " + std::to_string(ContentLimits::kMaxSpriteBytes) +
               " bytes, not " + std::to_string(bytes);
    std::ifstream in(file, std::ios::binary);
    // Only the first 4096 bytes are examined, and the resize below cuts the buffer to what a
    // shorter file gave. An svg element that begins beyond them is not found.
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    if (file.extension() == ".png")
        return head.rfind("\x89PNG\r\n\x1a\n", 0) == 0 ? "" : "expected a PNG picture";
    size_t at = head.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    while (at < head.size()) {
        at = head.find_first_not_of(" \t\r\n", at);
        if (at == std::string::npos) break;
        if (head.compare(at, 4, "<svg") == 0) return "";
        // Picks the text that ends the construct at this position, so the loop can step over it.
        // An XML declaration of 21 characters at offset 0 has its ?> at 19, so at becomes 21 and
        // the search goes on there. Anything else leaves close null and ends the loop.
        const char* close = head.compare(at, 4, "<!--") == 0   ? "-->"
                            : head.compare(at, 2, "<?") == 0   ? "?>"
                            : head.compare(at, 9, "<!DOCTYPE") == 0 ? ">"
                                                                    : nullptr;
        if (!close) break;
        at = head.find(close, at);
        if (at == std::string::npos) break;
        at += std::char_traits<char>::length(close);
    }
    return "expected an SVG picture (an <svg> element first)";
}

void CheckPictureFiles(const ContentDb& db, std::vector<ContentError>& problems) {
    std::error_code ec;
    fs::path dir = fs::path(db.root()) / "sprites";
    if (!fs::is_directory(dir, ec)) return;
    std::vector<fs::path> files;
    // Passing ec makes a failing step end the loop instead of throwing. Subfolders are not
    // entered.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".svg" || it->path().extension() == ".png")
            files.push_back(it->path());
    // Directory order is unspecified; sorting gives the problems a stable order.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        std::string problem = PictureProblem(f);
        if (!problem.empty())
            problems.emplace_back("sprites/" + f.filename().string(), "", problem);
    }
}

// Descends through the children with the same files and known, so results carry over between
// objects and units.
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
        // The result is stored, but the problem is added per use: a missing sprite named by three
        // components is searched for once and reported three times, each at its own pointer.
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
    CheckPictureFiles(db, problems);
    ContentFiles files(db.root());
    std::unordered_map<std::string, bool> known;
    for (const auto* units : {&db.scenes(), &db.templates()})
        for (const auto& [name, unit] : *units)
            for (const auto& root : unit->roots)
                CheckSpritesOf(db, *unit, root, files, known, problems);
}
