/*
 * Keeps each language's terms in memory, looks texts up in the current one and tells listeners
 * when the answers may have changed. Load checks all tables before it replaces the old ones, and
 * both Load and SetCurrentLanguage end in Notify, whose listeners then read the new texts through
 * GetTerm. Listeners sit in a vector sorted by id, which adding, removing and notifying all rely
 * on.
 */
#include "engine/languages/Localization.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/content/ContentDb.h"
#include "engine/content/ContentError.h"
#include "engine/platform/Trace.h"

namespace {
std::string TableFile(const std::string& language) {
    return "texts/" + language + ".json";
}

// JSON pointer escaping of a term name (terms are free text keys).
std::string PointerTo(const std::string& key) {
    // The term "a/b~c" gives "/terms/a~1b~0c"; unescaped, its slash would read as one more level
    // of the document.
    std::string out = "/terms/";
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}
}  // namespace

const std::vector<std::string>& Localization::Languages() {
    // The first language is the one Load compares the others with.
    static const std::vector<std::string> languages{"English", "Vietnamese"};
    return languages;
}

void Localization::Load(const ContentDb& db) {
    // Filled apart from tables_, so a throw below leaves the earlier tables, loaded_ and the
    // listeners as they were.
    std::unordered_map<std::string, Table> tables;
    for (const std::string& language : Languages()) {
        std::string file = TableFile(language);
        const nlohmann::json* doc = db.Document(file);
        if (!doc) throw ContentError(file, "", "expected the table of " + language + " terms");
        if (!doc->is_object()) throw ContentError(file, "", "expected a JSON object at the top");
        for (auto it = doc->begin(); it != doc->end(); ++it)
            if (it.key() != "version" && it.key() != "language" && it.key() != "terms")
                throw ContentError(file, "/" + it.key(), "unknown key \"" + it.key() + "\"");
        auto v = doc->find("version");
        // The type is tested before get, which would otherwise throw the JSON library's own error
        // on a text instead of a ContentError with file and pointer.
        if (v == doc->end() || !v->is_number_integer() || v->get<int>() != 1)
            throw ContentError(file, "/version", "expected version 1");
        auto lang = doc->find("language");
        if (lang == doc->end() || !lang->is_string() || lang->get<std::string>() != language)
            throw ContentError(file, "/language", "expected \"" + language + "\"");
        auto terms = doc->find("terms");
        if (terms == doc->end() || !terms->is_object())
            throw ContentError(file, "/terms", "expected an object of terms");
        Table& table = tables[language];
        for (auto it = terms->begin(); it != terms->end(); ++it) {
            if (!it.value().is_string())
                throw ContentError(file, PointerTo(it.key()), "expected a text");
            table[it.key()] = it.value().get<std::string>();
        }
    }
    // Every language has every term: a caption never falls back to its term name in one language.
    const std::string& first = Languages().front();
    // Compared in both directions. If the first table has terms a and b and the second a and c,
    // the missing b is thrown first, against the second file; c shows up only once b is there.
    for (const std::string& language : Languages()) {
        if (language == first) continue;
        for (const auto& [term, text] : tables[first])
            if (!tables[language].count(term))
                throw ContentError(TableFile(language), PointerTo(term),
                                   "expected the term that " + TableFile(first) + " has");
        for (const auto& [term, text] : tables[language])
            if (!tables[first].count(term))
                throw ContentError(TableFile(first), PointerTo(term),
                                   "expected the term that " + TableFile(language) + " has");
    }
    // Tables and flag are in place before Notify, because listeners look up their terms during the
    // call. Clearing reported_ lets a term still missing from the new tables be logged again.
    tables_ = std::move(tables);
    loaded_ = true;
    reported_.clear();
    Notify();
}

void Localization::SetCurrentLanguage(const std::string& name) {
    // Before a load there is nothing to check against, so any name is taken.
    if (loaded_ && !tables_.count(name)) {
        // The prefix keeps a language and a term of the same name apart in the one set.
        if (reported_.insert("language:" + name).second)
            Debug::Log("Localization: no table for the language \"" + name + "\"");
        return;
    }
    if (name == current_) return;
    current_ = name;
    Notify();
}

bool Localization::HasTerm(const std::string& term) const {
    auto t = tables_.find(current_);
    return t != tables_.end() && t->second.count(term);
}

std::string Localization::GetTerm(const std::string& term) {
    auto t = tables_.find(current_);
    if (t != tables_.end()) {
        auto it = t->second.find(term);
        if (it != t->second.end()) return it->second;
    }
    // The key leaves out the language, so a term is logged once per load even if several languages
    // lack it.
    if (reported_.insert("term:" + term).second)
        Debug::Log("Localization: no term \"" + term + "\" in " + current_);
    return term;
}

std::string Localization::TermIn(const std::string& language, const std::string& term,
                                 const std::string& fallback) const {
    auto t = tables_.find(language);
    if (t == tables_.end()) return fallback;
    auto it = t->second.find(term);
    return it != t->second.end() ? it->second : fallback;
}

Localization::ListenerId Localization::AddListener(std::function<void()> fn) {
    // Ids only grow, so appending keeps the list sorted for FirstFrom. They start at 1, which
    // leaves 0 free for callers to mean no listener.
    ListenerId id = nextListener_++;
    listeners_.emplace_back(id, std::move(fn));
    return id;
}

namespace {
// The first listener whose id is at least id.
template <class List>
auto FirstFrom(List& list, Localization::ListenerId id) {
    // Removed ids leave gaps: with 1, 3 and 4 in the list, a search from 2 finds 3.
    return std::lower_bound(list.begin(), list.end(), id,
                            [](const auto& l, Localization::ListenerId v) { return l.first < v; });
}
}  // namespace

void Localization::RemoveListener(ListenerId id) {
    auto it = FirstFrom(listeners_, id);
    // The search may land on a later id, so the match is tested; an id already removed does
    // nothing.
    if (it != listeners_.end() && it->first == id) listeners_.erase(it);
}

void Localization::Notify() {
    // A listener may add or remove listeners (a text enabled or destroyed by another's change):
    // step through the ids in order, looking each next one up afresh.
    ListenerId last = 0;
    // With ids 1, 2 and 3, if the first listener removes 2, the search from 2 goes on to 3. A
    // listener added during the pass has a higher id and is called in it too.
    for (auto it = FirstFrom(listeners_, last + 1); it != listeners_.end();
         it = FirstFrom(listeners_, last + 1)) {
        last = it->first;
        auto fn = it->second;  // the listener may remove itself while it runs
        fn();
    }
}
