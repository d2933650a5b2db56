#include "engine/loop/ContentCheck.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "engine/content/ContentDb.h"
#include "engine/content/SoundTable.h"
#include "engine/content/SpriteCheck.h"
#include "engine/languages/Localization.h"
#include "engine/languages/TextBindingCheck.h"

namespace {

// The documents that are no scene or template file (those are checked as they are parsed).
void CheckVersions(const ContentDb& db, std::vector<ContentError>& problems) {
    for (const auto& [rel, doc] : db.documents())
        if (!ContentDb::IsUnitFile(rel)) ContentDb::CheckVersion(rel, *doc, problems);
}

void LoadLanguages(const ContentDb& db, Localization* into, std::vector<ContentError>& problems) {
    // A table that did not parse is reported already at "/", where this load would only add
    // that it is missing; Tidy keeps the first.
    try {
        Localization checked;
        (into ? *into : checked).Load(db);
    } catch (const ContentError& e) {
        problems.push_back(e);
    }
}

// Of several problems at one place only the
// first, which the others follow from (a name that is no string is also an empty name).
void Tidy(std::vector<ContentError>& problems) {
    // Grouped by file, the files in the order their first problem was found: a file that can't
    // be read comes before the references into it that fail because of it.
    std::map<std::string, size_t> first;
    for (size_t i = 0; i < problems.size(); ++i) first.try_emplace(problems[i].file(), i);
    std::stable_sort(problems.begin(), problems.end(),
                     [&](const ContentError& a, const ContentError& b) {
                         return first[a.file()] < first[b.file()];
                     });
    std::set<std::pair<std::string, std::string>> seen;
    std::erase_if(problems, [&](const ContentError& p) {
        return !seen.emplace(p.file(), p.pointer()).second;
    });
}

}  // namespace

std::vector<ContentError> LoadAndCheckContent(ContentDb& db, const std::string& root,
                                              Localization* languages) {
    std::vector<ContentError> problems;
    try {
        db.Load(root, problems);
        CheckVersions(db, problems);
        SoundTable::Check(db, problems);
        // The tables first, so that the fields' own checks see every term.
        LoadLanguages(db, languages, problems);
        db.Validate(problems);
        CheckSprites(db, problems);
        CheckTextBindings(db, problems);
    } catch (const std::exception& e) {
        // Nothing should get here; if something does, it is still a problem, not a crash.
        problems.emplace_back(
            root, "", std::string("expected content the check can read (") + e.what() + ")");
    }
    Tidy(problems);
    return problems;
}

std::vector<ContentError> LoadContentForRun(ContentDb& db, const std::string& root,
                                            Localization* languages) {
    std::vector<ContentError> problems;
    try {
        db.LoadOnDemand(root, problems);
        CheckVersions(db, problems);
        SoundTable::Check(db, problems);
        LoadLanguages(db, languages, problems);
    } catch (const std::exception& e) {
        problems.emplace_back(
            root, "", std::string("expected content the check can read (") + e.what() + ")");
    }
    Tidy(problems);
    return problems;
}
