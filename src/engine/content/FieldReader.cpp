#include "engine/content/FieldReader.h"

#include <cmath>
#include <limits>

FieldReader::FieldReader(const nlohmann::json& obj, const std::string& pointer, const UnitDef& unit,
                         const ContentDb& db, const std::vector<GameObject*>& instances)
    : obj_(obj), pointer_(&pointer), unit_(unit), db_(db), instances_(instances) {}

FieldReader::FieldReader(const FieldReader& parent, const nlohmann::json& obj, std::string pointer)
    : obj_(obj),
      ownPointer_(std::move(pointer)),
      pointer_(&ownPointer_),
      unit_(parent.unit_),
      db_(parent.db_),
      instances_(parent.instances_),
      checkKeys_(parent.checkKeys_) {}

void FieldReader::Fail(const std::string& pointer, const std::string& expected) const {
    throw ContentError(unit_.file, pointer, expected);
}

const nlohmann::json* FieldReader::Take(const char* name) {
    auto it = obj_.find(name);
    if (it == obj_.end()) return nullptr;
    if (checkKeys_) taken_.insert(name);
    return &*it;
}

void FieldReader::Finish() {
    if (!checkKeys_) return;
    for (auto it = obj_.begin(); it != obj_.end(); ++it) {
        if (it.key() == "type" || taken_.count(it.key())) continue;
        Fail(*pointer_ + "/" + it.key(), "unknown field \"" + it.key() + "\"");
    }
}

void FieldReader::Field(const char* name, bool& v) {
    if (const auto* j = Take(name)) {
        if (!j->is_boolean()) Fail(Child(name), "expected true or false");
        v = j->get<bool>();
    }
}

void FieldReader::Field(const char* name, int& v) {
    if (const auto* j = Take(name)) {
        if (!j->is_number_integer()) Fail(Child(name), "expected an integer");
        auto x = j->get<long long>();
        if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max())
            Fail(Child(name), "expected a 32-bit integer");
        v = static_cast<int>(x);
    }
}

void FieldReader::Field(const char* name, float& v) {
    if (const auto* j = Take(name)) {
        if (!j->is_number()) Fail(Child(name), "expected a number");
        v = j->get<float>();
        if (!std::isfinite(v)) Fail(Child(name), "expected a finite number");
    }
}

void FieldReader::Field(const char* name, std::string& v) {
    if (const auto* j = Take(name)) {
        if (!j->is_string()) Fail(Child(name), "expected a string");
        v = j->get<std::string>();
    }
}

namespace {
bool Numbers(const nlohmann::json& j, size_t min, size_t max, float* out) {
    if (!j.is_array() || j.size() < min || j.size() > max) return false;
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
        if (!std::isfinite(out[i])) return false;
    }
    return true;
}
}  // namespace

void FieldReader::Field(const char* name, Vec2& v) {
    if (const auto* j = Take(name)) {
        float f[2];
        if (!Numbers(*j, 2, 2, f)) Fail(Child(name), "expected an array of 2 numbers");
        v = {f[0], f[1]};
    }
}

void FieldReader::Field(const char* name, Vec3& v) {
    if (const auto* j = Take(name)) {
        float f[3] = {0, 0, 0};
        if (!Numbers(*j, 2, 3, f)) Fail(Child(name), "expected an array of 2 or 3 numbers");
        v = {f[0], f[1], f[2]};
    }
}

void FieldReader::Field(const char* name, Color& v) {
    if (const auto* j = Take(name)) {
        float f[4] = {1, 1, 1, 1};
        if (!Numbers(*j, 3, 4, f)) Fail(Child(name), "expected a colour [r, g, b] or [r, g, b, a]");
        v = {f[0], f[1], f[2], f[3]};
    }
}

void FieldReader::Field(const char* name, Template& v) {
    if (const auto* j = Take(name)) {
        if (j->is_null()) {
            v = nullptr;
            return;
        }
        if (!j->is_object() || !j->contains("template") || !(*j)["template"].is_string() ||
            j->size() != 1)
            Fail(Child(name), "expected a template reference {\"template\": NAME}");
        std::string t = (*j)["template"].get<std::string>();
        v = db_.FindTemplate(t);
        if (!v) Fail(Child(name) + "/template", "unknown template \"" + t + "\"");
    }
}

GameObject* FieldReader::ResolveObject(const nlohmann::json& j, const char* name) const {
    if (j.is_null()) return nullptr;
    // The pointer is only spelt out for a message.
    auto ptrOf = [&] { return Child(name); };
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string() || j.size() != 1)
        Fail(ptrOf(), "expected an object reference {\"ref\": ID}");
    const std::string& id = j["ref"].get_ref<const std::string&>();
    auto it = unit_.ids.find(id);
    if (it == unit_.ids.end()) Fail(ptrOf() + "/ref", "unknown object id \"" + id + "\"");
    if (it->second < 0)
        Fail(ptrOf() + "/ref", "object id \"" + id + "\" is not unique; give one an \"id\"");
    return instances_.at(static_cast<size_t>(it->second));
}

void FieldReader::Field(const char* name, Ref<GameObject>& v) {
    if (const auto* j = Take(name)) v = ResolveObject(*j, name);
}

void FieldReader::Enum(const char* name, int& v, std::initializer_list<const char*> names) {
    const auto* j = Take(name);
    if (!j) return;
    if (j->is_number_integer()) {
        long long x = j->get<long long>();
        if (x >= 0 && x < static_cast<long long>(names.size())) {
            v = static_cast<int>(x);
            return;
        }
    } else if (j->is_string()) {
        int i = 0;
        for (const char* n : names) {
            if (j->get<std::string>() == n) {
                v = i;
                return;
            }
            ++i;
        }
    }
    std::string list;
    for (const char* n : names) list += (list.empty() ? "" : ", ") + std::string("\"") + n + "\"";
    Fail(Child(name), "expected one of " + list);
}
