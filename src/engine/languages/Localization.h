#pragma once
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class ContentDb;

// The display language and its table of terms (texts/<Language>.json). Texts bound to a term
// listen here and follow a change of language at once. The game's own two-language tables
// (city names, passenger lines) don't go through here.
class Localization {
  public:
    using ListenerId = int;

    // The languages the game ships, each with its table.
    static const std::vector<std::string>& Languages();
    // Reads every language's table from the parsed documents. Throws ContentError naming the file
    // and the JSON pointer when a table is missing or malformed, or when the tables disagree on
    // which terms exist.
    static void Load(const ContentDb& db);
    static bool loaded() { return loaded_; }

    static const std::string& CurrentLanguage() { return current_; }
    // A language without a table is logged and ignored once tables are loaded.
    static void SetCurrentLanguage(const std::string& name);

    static bool HasTerm(const std::string& term);
    // The term's text in the current language; an unknown term shows its own name (and is logged
    // once), so a missing caption is visible rather than blank.
    static std::string GetTerm(const std::string& term);
    // The term's text in a language, whatever the current one; fallback when that language or
    // the term has no table entry (the tables not loaded yet).
    static std::string TermIn(const std::string& language, const std::string& term,
                              const std::string& fallback);

    // Called after every change of language (and after a load).
    static ListenerId AddListener(std::function<void()> fn);
    static void RemoveListener(ListenerId id);

    // Back to English with no tables and no listeners (tests).
    static void Reset();

  private:
    using Table = std::unordered_map<std::string, std::string>;
    static void Notify();

    static inline std::string current_ = "English";
    static inline bool loaded_ = false;
    static inline std::unordered_map<std::string, Table> tables_;
    static inline std::unordered_set<std::string> reported_;
    // In id order (ids only grow); a vector, so that a text enabled during play (a clone's
    // caption) adds its listener into room the list already has.
    static inline std::vector<std::pair<ListenerId, std::function<void()>>> listeners_;
    static inline ListenerId nextListener_ = 1;
};
