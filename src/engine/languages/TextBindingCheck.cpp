/*
 * Walks every object of the scenes and templates and checks its text components against the terms
 * of the language tables. CheckTextBindings reads the tables first, then a Checker goes down each
 * root's tree, and both append to the caller's list instead of stopping at the first fault. The
 * content itself is only read.
 */
#include "engine/languages/TextBindingCheck.h"

#include <nlohmann/json.hpp>
#include <string>
#include <unordered_set>

#include "engine/content/ContentDb.h"
#include "engine/languages/Localization.h"

namespace {

// The term names of one language, with the file that a problem about them points to.
struct TermTable {
    std::string file;
    std::unordered_set<std::string> terms;
};

// The terms of every language's table, as Localization loads them. A table that is missing or
// has no terms object is one problem; its terms are then not checked against.
std::vector<TermTable> ReadTables(const ContentDb& db, std::vector<ContentError>& problems) {
    std::vector<TermTable> tables;
    for (const std::string& language : Localization::Languages()) {
        std::string file = "texts/" + language + ".json";
        const nlohmann::json* doc = db.Document(file);
        if (!doc) {
            problems.emplace_back(file, "", "expected the table of " + language + " terms");
            continue;
        }
        // When the document is no object, terms is just its end; the test below then stops at
        // is_object and never dereferences it.
        auto terms = doc->is_object() ? doc->find("terms") : doc->end();
        if (!doc->is_object() || terms == doc->end() || !terms->is_object()) {
            problems.emplace_back(file, "/terms", "expected an object of terms");
            continue;
        }
        TermTable t{file, {}};
        for (auto it = terms->begin(); it != terms->end(); ++it) t.terms.insert(it.key());
        tables.push_back(std::move(t));
    }
    return tables;
}

// A missing field, one that is no string and an empty string all give an empty result, so callers
// need a single test.
std::string StringField(const nlohmann::json& data, const char* key) {
    auto it = data.find(key);
    return it != data.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Only a JSON true counts; 1 or "true" reads as false.
bool BoolField(const nlohmann::json& data, const char* key) {
    auto it = data.find(key);
    return it != data.end() && it->is_boolean() && it->get<bool>();
}

// Applies the binding rules to one object tree. It holds references to the tables and the problem
// list, so both must outlive it.
class Checker {
  public:
    Checker(const std::vector<TermTable>& tables, std::vector<ContentError>& problems)
        : tables_(tables), problems_(problems) {}

    void Object(const UnitDef& unit, const ObjectDef& def) {
        // These point into def's own components. Of several that match, the last one counts, and a
        // component without data is passed over.
        const ComponentDef* binding = nullptr;
        const ComponentDef* text = nullptr;
        for (const ComponentDef& c : def.components) {
            if (!c.data) continue;
            if (c.type == "LocalizedText") binding = &c;
            if (c.type == "Text" || c.type == "TextMesh") text = &c;
        }
        if (binding) Binding(unit, def, *binding, text);
        if (text && !binding) {
            // A text "Start" with neither a binding nor the mark is a problem; an empty or missing
            // text is not, as there is nothing to translate.
            std::string value = StringField(*text->data, "text");
            if (!value.empty() && !BoolField(*text->data, "writtenByGame"))
                problems_.emplace_back(unit.file, text->pointer + "/text",
                                       "expected a fixed text bound to a term (a LocalizedText "
                                       "on \"" +
                                           def.name +
                                           "\") or marked \"writtenByGame\": true, not the "
                                           "unbound text \"" +
                                           value + "\"");
        }
        for (const ObjectDef& child : def.children) Object(unit, child);
    }

  private:
    // Checks the term's name, then each table, then that there is a text to write into. An empty
    // term ends the check at once, since the lookups would only repeat that fault for each table.
    void Binding(const UnitDef& unit, const ObjectDef& def, const ComponentDef& binding,
                 const ComponentDef* text) {
        std::string ptr = binding.pointer + "/term";
        std::string term = StringField(*binding.data, "term");
        if (term.empty()) {
            problems_.emplace_back(unit.file, ptr, "expected the name of a term");
            return;
        }
        // A term that two tables lack gives two problems at the same pointer, of which Tidy in the
        // content check keeps the first.
        for (const TermTable& t : tables_)
            if (!t.terms.count(term))
                problems_.emplace_back(
                    unit.file, ptr,
                    "expected a term of " + t.file + ", which has no \"" + term + "\"");
        // Placed at the component and not at its term, so that Tidy keeps it beside a problem with
        // the term.
        if (!text)
            problems_.emplace_back(
                unit.file, binding.pointer,
                "expected a Text or TextMesh on \"" + def.name + "\" for the term to write into");
    }

    const std::vector<TermTable>& tables_;
    std::vector<ContentError>& problems_;
};

}  // namespace

void CheckTextBindings(const ContentDb& db, std::vector<ContentError>& problems) {
    std::vector<TermTable> tables = ReadTables(db, problems);
    Checker checker(tables, problems);
    // Templates are checked like scenes, so a faulty caption is found even in a template that no
    // scene uses.
    for (const auto* units : {&db.scenes(), &db.templates()})
        for (const auto& [name, unit] : *units)
            for (const ObjectDef& root : unit->roots) checker.Object(*unit, root);
}
