#pragma once
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Scene.h"

class ContentDb;

// The display language and its table of terms (texts/<Language>.json), one for each run: the
// run's scene keeps it (Of), so a second run in the same process starts in English with no
// tables and no listeners. Texts bound to a term listen here and follow a change of language at
// once. The game's own two-language tables (city names, passenger lines) don't go through here.
class Localization {
  public:
    using ListenerId = int;

    // The languages the game ships, each with its table.
    static const std::vector<std::string>& Languages();
    // The run's tables and language.
    static Localization& Of(Scene& scene) { return scene.Kept<Localization>(); }
    // Reads every language's table from the parsed documents. Throws ContentError naming the file
    // and the JSON pointer when a table is missing or malformed, or when the tables disagree on
    // which terms exist.
    void Load(const ContentDb& db);
    bool loaded() const { return loaded_; }

    const std::string& CurrentLanguage() const { return current_; }
    // A language without a table is logged and ignored once tables are loaded.
    void SetCurrentLanguage(const std::string& name);

    bool HasTerm(const std::string& term) const;
    // The term's text in the current language; an unknown term shows its own name (and is logged
    // once), so a missing caption is visible rather than blank.
    std::string GetTerm(const std::string& term);
    // The term's text in a language, whatever the current one; fallback when that language or
    // the term has no table entry (the tables not loaded yet).
    std::string TermIn(const std::string& language, const std::string& term,
                       const std::string& fallback) const;

    // Called after every change of language (and after a load).
    ListenerId AddListener(std::function<void()> fn);
    void RemoveListener(ListenerId id);

  private:
    using Table = std::unordered_map<std::string, std::string>;
    void Notify();

    std::string current_ = "English";
    bool loaded_ = false;
    std::unordered_map<std::string, Table> tables_;
    std::unordered_set<std::string> reported_;
    // In id order (ids only grow); a vector, so that a text enabled during play (a clone's
    // caption) adds its listener into room the list already has.
    std::vector<std::pair<ListenerId, std::function<void()>>> listeners_;
    ListenerId nextListener_ = 1;
};
