#include "engine/content/ContentDb.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/content/FieldReader.h"
#include "engine/core/Scene.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Parser {
    const std::string& file;
    UnitDef& unit;
    [[noreturn]] void Fail(const std::string& ptr, const std::string& what) const {
        throw ContentError(file, ptr, what);
    }
    float Number(const json& j, const std::string& ptr) const {
        if (!j.is_number()) Fail(ptr, "expected a number");
        return j.get<float>();
    }
    Vec3 Vector(const json& j, const std::string& ptr, float fill) const {
        if (!j.is_array() || j.size() < 2 || j.size() > 3)
            Fail(ptr, "expected an array of 2 or 3 numbers");
        Vec3 v{Number(j[0], ptr + "/0"), Number(j[1], ptr + "/1"), fill};
        if (j.size() == 3) v.z = Number(j[2], ptr + "/2");
        return v;
    }
    void Object(const json& j, const std::string& ptr, ObjectDef& def) {
        if (!j.is_object()) Fail(ptr, "expected an object description");
        def.pointer = ptr;
        def.index = unit.objectCount++;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            const json& v = it.value();
            std::string p = ptr + "/" + k;
            if (k == "name") {
                if (!v.is_string()) Fail(p, "expected a string");
                def.name = v.get<std::string>();
            } else if (k == "id") {
                if (!v.is_string() || v.get<std::string>().empty())
                    Fail(p, "expected a non-empty string");
                def.id = v.get<std::string>();
            } else if (k == "tag") {
                if (!v.is_string()) Fail(p, "expected a string");
                def.tag = v.get<std::string>();
            } else if (k == "active") {
                if (!v.is_boolean()) Fail(p, "expected true or false");
                def.active = v.get<bool>();
            } else if (k == "position") {
                def.position = Vector(v, p, 0);
            } else if (k == "rotation") {
                def.rotation = Number(v, p);
            } else if (k == "scale") {
                if (v.is_number()) {
                    float s = v.get<float>();
                    def.scale = {s, s, s};
                } else {
                    def.scale = Vector(v, p, 1);
                }
            } else if (k == "components") {
                if (!v.is_array()) Fail(p, "expected an array of components");
                for (size_t i = 0; i < v.size(); ++i) {
                    std::string cp = p + "/" + std::to_string(i);
                    const json& c = v[i];
                    if (!c.is_object()) Fail(cp, "expected a component object");
                    auto t = c.find("type");
                    if (t == c.end() || !t->is_string())
                        Fail(cp + "/type", "expected a component type name");
                    ComponentDef cd;
                    cd.type = t->get<std::string>();
                    cd.factory = ComponentRegistry::Get().Find(cd.type);
                    if (!cd.factory)
                        Fail(cp + "/type", "unknown component type \"" + cd.type + "\"");
                    cd.data = &c;
                    cd.pointer = cp;
                    def.components.push_back(std::move(cd));
                }
            } else if (k == "children") {
                if (!v.is_array()) Fail(p, "expected an array of objects");
                def.children.resize(v.size());
                for (size_t i = 0; i < v.size(); ++i)
                    Object(v[i], p + "/" + std::to_string(i), def.children[i]);
            } else {
                Fail(p, "unknown key \"" + k + "\"");
            }
        }
        if (def.name.empty()) Fail(ptr + "/name", "expected an object name");
        // An explicit id must be unique; a name works as an id while it is unique.
        if (!def.id.empty()) {
            auto [it, fresh] = unit.ids.emplace(def.id, def.index);
            if (!fresh && it->second >= 0 && explicitIds.count(def.id))
                Fail(ptr + "/id", "duplicate object id \"" + def.id + "\"");
            it->second = def.index;
            explicitIds.insert(def.id);
        }
        if (!explicitIds.count(def.name)) {
            auto [it, fresh] = unit.ids.emplace(def.name, def.index);
            if (!fresh) it->second = -1;
        }
    }
    std::unordered_set<std::string> explicitIds;
};

void CheckVersion(const std::string& rel, const json& doc) {
    if (!doc.is_object()) throw ContentError(rel, "", "expected a JSON object at the top");
    auto v = doc.find("version");
    if (v == doc.end()) throw ContentError(rel, "/version", "expected a \"version\" field");
    if (!v->is_number_integer() || v->get<int>() != 1)
        throw ContentError(rel, "/version", "expected version 1");
}

}  // namespace

void ContentDb::AddFile(const std::string& rel, const std::string& text) {
    auto doc = std::make_unique<json>();
    try {
        *doc = json::parse(text);
    } catch (const json::parse_error& e) {
        // Line of the error, counted from the byte offset.
        size_t upto = std::min(text.size(), static_cast<size_t>(e.byte));
        int line = 1 + static_cast<int>(
                           std::count(text.begin(), text.begin() + static_cast<long>(upto), '\n'));
        throw ContentError(rel, "", "expected valid JSON (line " + std::to_string(line) + ")");
    }
    const json& ref = *doc;
    docs_[rel] = std::move(doc);
    bool scene = rel.rfind("scenes/", 0) == 0;
    bool templ = rel.rfind("templates/", 0) == 0 || rel.rfind("levels/", 0) == 0;
    if (scene || templ) {
        CheckVersion(rel, ref);
        ParseUnitFile(rel, ref);
    }
}

void ContentDb::ParseUnitFile(const std::string& rel, const json& doc) {
    bool scene = rel.rfind("scenes/", 0) == 0;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& k = it.key();
        bool ok = k == "version" || (scene && (k == "name" || k == "objects")) ||
                  (!scene && k == "templates");
        if (!ok) throw ContentError(rel, "/" + k, "unknown key \"" + k + "\"");
    }
    if (scene) {
        auto unit = std::make_unique<UnitDef>();
        unit->file = rel;
        unit->isScene = true;
        auto n = doc.find("name");
        if (n == doc.end() || !n->is_string())
            throw ContentError(rel, "/name", "expected the scene's name");
        unit->name = n->get<std::string>();
        auto objs = doc.find("objects");
        if (objs == doc.end() || !objs->is_array())
            throw ContentError(rel, "/objects", "expected an array of objects");
        Parser p{rel, *unit, {}};
        unit->roots.resize(objs->size());
        for (size_t i = 0; i < objs->size(); ++i)
            p.Object((*objs)[i], "/objects/" + std::to_string(i), unit->roots[i]);
        if (scenes_.count(unit->name))
            throw ContentError(rel, "/name", "a scene \"" + unit->name + "\" exists already");
        scenes_[unit->name] = std::move(unit);
        return;
    }
    auto list = doc.find("templates");
    if (list == doc.end() || !list->is_array())
        throw ContentError(rel, "/templates", "expected an array of templates");
    for (size_t i = 0; i < list->size(); ++i) {
        auto unit = std::make_unique<UnitDef>();
        unit->file = rel;
        Parser p{rel, *unit, {}};
        unit->roots.resize(1);
        std::string ptr = "/templates/" + std::to_string(i);
        p.Object((*list)[i], ptr, unit->roots[0]);
        unit->name = unit->roots[0].name;
        if (templates_.count(unit->name))
            throw ContentError(rel, ptr + "/name",
                               "a template \"" + unit->name + "\" exists already (in " +
                                   templates_[unit->name]->file + ")");
        templates_[unit->name] = std::move(unit);
    }
}

void ContentDb::Load(const std::string& root) {
    root_ = root;
    if (!fs::is_directory(root)) throw ContentError(root, "", "expected a content folder");
    std::vector<std::string> files;
    for (auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file() && e.path().extension() == ".json")
            files.push_back(fs::relative(e.path(), root).generic_string());
    std::sort(files.begin(), files.end());  // a stable order of loading and of messages
    for (const auto& rel : files) {
        std::ifstream in(fs::path(root) / rel, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        AddFile(rel, ss.str());
    }
}

const UnitDef* ContentDb::FindScene(const std::string& name) const {
    auto it = scenes_.find(name);
    return it == scenes_.end() ? nullptr : it->second.get();
}

const UnitDef* ContentDb::FindTemplate(const std::string& name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : it->second.get();
}

const json* ContentDb::Document(const std::string& rel) const {
    auto it = docs_.find(rel);
    return it == docs_.end() ? nullptr : it->second.get();
}

void ContentDb::Validate() {
    Scene sandbox;
    for (auto* map : {&scenes_, &templates_})
        for (auto& [name, unit] : *map) {
            InstantiateUnit(sandbox, *this, *unit, nullptr, nullptr, nullptr, false);
            sandbox.Clear();
        }
}
