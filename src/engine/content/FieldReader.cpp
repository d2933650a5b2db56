/*
 * Reads the fields of one JSON object into C++ variables, checking type, size and range on the
 * way. A Field call first asks the tape through Played; failing that, it gets the value with Take,
 * checks it, stores it and, when taping, notes the result for later builds. An absent key leaves
 * the variable at its default. Faults go through Report, which spoils the tape and then throws or
 * adds to the problem list. Readers of nested values share their parent's tape and problem list.
 * Finish belongs at the end, since it reports the keys that no call has taken.
 */
#include "engine/content/FieldReader.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <nlohmann/json.hpp>

// The pointer text is moved into the reader, so a temporary string will do here.
FieldReader::FieldReader(const nlohmann::json& obj, std::string pointer, const UnitDef& unit,
                         const ContentDb& db, const std::vector<GameObject*>& instances,
                         std::vector<ContentError>* problems)
    : obj_(obj),
      ownPointer_(std::move(pointer)),
      pointer_(&ownPointer_),
      unit_(unit),
      db_(db),
      instances_(instances),
      problems_(problems) {}

// Keeps only the address of the pointer text, which saves a copy; the string must outlive the
// reader.
FieldReader::FieldReader(const nlohmann::json& obj, const std::string* pointer, const UnitDef& unit,
                         const ContentDb& db, const std::vector<GameObject*>& instances,
                         std::vector<ContentError>* problems)
    : obj_(obj),
      pointer_(pointer),
      unit_(unit),
      db_(db),
      instances_(instances),
      problems_(problems) {}

// Reads a value inside parent. Only the key and index of this step are kept until the pointer text
// is asked for, so parent and key must outlive this reader. In value mode obj is itself the value,
// which lets the same Field overloads read the elements of an array. taken_ is not handed down: a
// reader accounts for the keys of its own object.
FieldReader::FieldReader(const FieldReader& parent, const nlohmann::json& obj, const char* key,
                         size_t index, bool valueMode)
    : obj_(obj),
      parent_(&parent),
      key_(key),
      index_(index),
      pointer_(nullptr),
      unit_(parent.unit_),
      db_(parent.db_),
      instances_(parent.instances_),
      problems_(parent.problems_),
      tape_(parent.tape_),
      valueMode_(valueMode),
      checkKeys_(parent.checkKeys_) {}

// Spells the path out on first use and keeps it, asking up the chain of parents. Under a parent at
// /objects/0, key "points" and index 2 give /objects/0/points/2.
const std::string& FieldReader::pointer() const {
    if (!pointer_) {
        ownPointer_ = parent_->pointer();
        if (key_) (ownPointer_ += '/') += key_;
        if (index_ != kNoIndex) (ownPointer_ += '/') += std::to_string(index_);
        pointer_ = &ownPointer_;
    }
    return *pointer_;
}

// Returns the problem as text, or an empty string once out is set; on a problem out is left alone.
// With a limit of 1e5, 1e39 gives "expected a number from -100000 to 100000, not 1e+39".
std::string FieldReader::NumberProblem(const nlohmann::json& j, double limit, float* out) {
    if (!j.is_number()) return "expected a number";
    // Read wide: a float would turn 1e39 into infinity before it could be looked at.
    double d = j.get<double>();
    // isfinite is asked separately because a NaN compares false with the limit and would pass as
    // in range.
    if (!std::isfinite(d) || std::abs(d) > limit) {
        char text[96];
        std::snprintf(text, sizeof text, "expected a number from -%g to %g, not %g", limit, limit,
                      d);
        return text;
    }
    *out = static_cast<float>(d);
    return {};
}

// Adds one step of a JSON Pointer, in which ~ and / inside a key are written ~0 and ~1: the key
// a/b~c becomes /a~1b~0c.
void FieldReader::AppendStep(std::string& pointer, const std::string& key) {
    pointer += '/';
    if (key.find_first_of("~/") == std::string::npos) {
        pointer += key;
        return;
    }
    for (char c : key) {
        if (c == '~')
            pointer += "~0";
        else if (c == '/')
            pointer += "~1";
        else
            pointer += c;
    }
}

void FieldReader::Fail(const std::string& pointer, const std::string& expected) const {
    throw ContentError(unit_.file, pointer, expected);
}

// Comes back only when there is a problem list, so callers must still return after it without
// using the faulty value.
void FieldReader::Report(const std::string& pointer, const std::string& expected) const {
    // Done before a possible throw: what a faulty build read must not be played to later ones.
    if (tape_) tape_->Spoil();
    if (!problems_) Fail(pointer, expected);
    problems_->emplace_back(unit_.file, pointer, expected);
}

const nlohmann::json* FieldReader::Take(const char* name) {
    if (valueMode_) return &obj_;  // the element is the value, whatever the field's name
    auto it = obj_.find(name);
    if (it == obj_.end()) return nullptr;
    if (checkKeys_) taken_.insert(name);
    return &*it;
}

// A null node records that the key was absent, so that a replay leaves the default alone just as
// the first read did.
FieldTape::Entry FieldReader::Taken(const char* name, const nlohmann::json* node,
                                   FieldTape::Kind kind) {
    FieldTape::Entry e;
    e.name = name;
    e.node = node;
    e.kind = kind;
    return e;
}

const nlohmann::json* FieldReader::TakeArray(const char* name, size_t& n) {
    if (const auto* e = Played(name, FieldTape::kArray)) {
        n = static_cast<size_t>(e->i);
        return e->node;
    }
    const auto* j = Take(name);
    // To the caller a faulty array looks like an absent one; the fault is already reported.
    if (j && !ArraySize(*j, name, n)) return nullptr;
    if (taping()) {
        auto e = Taken(name, j, FieldTape::kArray);
        // An accepted size fits an int, as ArraySize lets at most 4096 elements through.
        e.i = static_cast<int>(n);
        tape_->Add(e);
    }
    return j;
}

const nlohmann::json* FieldReader::TakeRecord(const char* name) {
    if (const auto* e = Played(name, FieldTape::kRecord)) return e->node;
    const auto* j = Take(name);
    if (j && !IsObject(*j, name)) return nullptr;
    if (taping()) tape_->Add(Taken(name, j, FieldTape::kRecord));
    return j;
}

// present tells an absent key from a null reference: both return nullptr, but only the second
// should overwrite the caller's variable.
GameObject* FieldReader::TakeObject(const char* name, bool& present) {
    int index = -1;
    if (const auto* e = Played(name, FieldTape::kObject)) {
        present = e->node != nullptr;
        index = e->i;
    } else {
        const auto* j = Take(name);
        present = j != nullptr;
        if (j) index = ObjectIndex(*j, name);
        if (taping()) {
            auto e = Taken(name, j, FieldTape::kObject);
            // The index is taped and not the object: a later build has its own instances, with the
            // matching object at the same pre-order position.
            e.i = index;
            tape_->Add(e);
        }
    }
    return index < 0 ? nullptr : instances_.at(static_cast<size_t>(index));
}

bool FieldReader::ArraySize(const nlohmann::json& j, const char* name, size_t& n) const {
    if (!j.is_array()) {
        Report(Child(name), "expected an array");
        return false;
    }
    n = j.size();
    if (n > ContentLimits::kMaxArrayLength) {
        Report(Child(name), "expected at most " + std::to_string(ContentLimits::kMaxArrayLength) +
                                " elements, not " + std::to_string(n));
        return false;
    }
    return true;
}

const nlohmann::json& FieldReader::Element(const nlohmann::json& array, size_t i) {
    return array[i];
}

bool FieldReader::IsObject(const nlohmann::json& j, const char* name) const {
    if (j.is_object()) return true;
    Report(Child(name), "expected an object");
    return false;
}

// Needs the reads of this object to be done first. Fields played from the tape are not entered in
// taken_, so a replay has to run with checkKeys_ off.
void FieldReader::Finish() {
    if (!checkKeys_) return;
    for (auto it = obj_.begin(); it != obj_.end(); ++it) {
        // A "type" key passes without having been taken, in nested objects too.
        if (it.key() == "type" || taken_.count(it.key())) continue;
        std::string at = pointer();
        AppendStep(at, it.key());
        Report(at, "unknown field \"" + it.key() + "\"");
    }
}

void FieldReader::Field(const char* name, bool& v) {
    if (const auto* e = Played(name, FieldTape::kBool)) {
        // The node only says whether the key was there; the value comes from the entry, already
        // converted.
        if (e->node) v = e->b;
        return;
    }
    const auto* j = Take(name);
    if (j) {
        if (!j->is_boolean()) return Report(Child(name), "expected true or false");
        v = j->get<bool>();
    }
    if (taping()) {
        auto e = Taken(name, j, FieldTape::kBool);
        e.b = v;
        tape_->Add(e);
    }
}

void FieldReader::Field(const char* name, int& v) {
    if (const auto* e = Played(name, FieldTape::kInt)) {
        if (e->node) v = e->i;
        return;
    }
    const auto* j = Take(name);
    if (j) {
        if (!j->is_number_integer()) return Report(Child(name), "expected an integer");
        // Unsigned first: a huge positive number must not wrap into range.
        if (j->is_number_unsigned() &&
            j->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return Report(Child(name), "expected a 32-bit integer");
        // An unsigned value is at most 2147483647 by now, so this can't wrap. 2147483648 was
        // turned away above, and -2147483649 is by the next check.
        auto x = j->get<long long>();
        if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max())
            return Report(Child(name), "expected a 32-bit integer");
        v = static_cast<int>(x);
    }
    if (taping()) {
        auto e = Taken(name, j, FieldTape::kInt);
        e.i = v;
        tape_->Add(e);
    }
}

void FieldReader::Field(const char* name, float& v) {
    if (const auto* e = Played(name, FieldTape::kFloat)) {
        if (e->node) v = e->f[0];
        return;
    }
    const auto* j = Take(name);
    if (j) {
        float f = 0;
        std::string problem = NumberProblem(*j, ContentLimits::kMaxMagnitude, &f);
        if (!problem.empty()) return Report(Child(name), problem);
        v = f;
    }
    if (taping()) {
        auto e = Taken(name, j, FieldTape::kFloat);
        e.f[0] = v;
        tape_->Add(e);
    }
}

// The plain overload does the reading and taping, so the tape holds the value from before the
// range check, and the check runs again in a replay.
void FieldReader::Field(const char* name, float& v, double min, double max) {
    // The default stands when the key is absent or its value is no number.
    float read = v;
    Field(name, read);
    // A file value equal to the default ends here as well, so min and max are not applied to it.
    if (read == v) return;
    if (read < min || read > max) {
        std::ostringstream range;
        range << "expected a number from " << min << " to " << max << ", not " << read;
        return Report(Child(name), range.str());
    }
    v = read;
}

// Takes the same steps as the float version: on a fault v keeps its default, and an absent key
// never meets the range.
void FieldReader::Field(const char* name, int& v, int min, int max) {
    int read = v;
    Field(name, read);
    if (read == v) return;
    if (read < min || read > max)
        return Report(Child(name), "expected a whole number from " + std::to_string(min) +
                                       " to " + std::to_string(max) + ", not " +
                                       std::to_string(read));
    v = read;
}

void FieldReader::Field(const char* name, std::string& v) {
    if (const auto* e = Played(name, FieldTape::kString)) {
        // The tape holds the node and not the text, so the JSON document must live as long as the
        // tape.
        if (e->node) v = e->node->get_ref<const std::string&>();
        return;
    }
    const auto* j = Take(name);
    if (taping()) tape_->Add(Taken(name, j, FieldTape::kString));  // spoilt below if no string
    if (j) {
        if (!j->is_string()) return Report(Child(name), "expected a string");
        const std::string& text = j->get_ref<const std::string&>();
        if (text.size() > ContentLimits::kMaxStringBytes)
            return Report(Child(name), "expected a string of at most " +
                                           std::to_string(ContentLimits::kMaxStringBytes) +
                                           " bytes, not " + std::to_string(text.size()));
        v = text;  // a copy into the room v has
    }
}

void FieldReader::TakeNumbers(const char* name, size_t min, size_t max, const char* shape,
                              float* f, int& count) {
    // -1 means there is nothing to assign, be the key absent or its value faulty. f may be partly
    // overwritten by then, so callers look at count first.
    count = -1;
    if (const auto* e = Played(name, FieldTape::kFloats)) {
        if (e->node) {
            count = e->i;
            for (int k = 0; k < 4; ++k) f[k] = e->f[k];
        }
        return;
    }
    const auto* j = Take(name);
    if (j && !Numbers(*j, name, min, max, shape, f)) return;
    if (j) count = static_cast<int>(j->size());
    if (taping()) {
        auto e = Taken(name, j, FieldTape::kFloats);
        e.i = count;
        // All four are taped, so the starting values of elements the file left out come back in a
        // replay too.
        for (int k = 0; k < 4; ++k) e.f[k] = f[k];
        tape_->Add(e);
    }
}

bool FieldReader::Numbers(const nlohmann::json& j, const char* name, size_t min, size_t max,
                          const char* shape, float* out) const {
    bool ok = j.is_array() && j.size() >= min && j.size() <= max;
    if (!ok) {
        Report(Child(name), shape);
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        // The pointer is only spelt out for a bad number: most are fine.
        std::string problem = NumberProblem(j[i], ContentLimits::kMaxMagnitude, &out[i]);
        if (problem.empty()) continue;
        Report(Child(name) + "/" + std::to_string(i), problem);
        // The loop goes on, so with a problem list each bad number of the array is reported in one
        // run.
        ok = false;
    }
    return ok;
}

void FieldReader::Field(const char* name, Vec2& v) {
    float f[4] = {0, 0, 0, 0};
    int n = 0;
    TakeNumbers(name, 2, 2, "expected an array of 2 numbers", f, n);
    if (n >= 0) v = {f[0], f[1]};
}

void FieldReader::Field(const char* name, Vec3& v) {
    // The zeros fill in for a missing z: [3, 4] gives {3, 4, 0}.
    float f[4] = {0, 0, 0, 0};
    int n = 0;
    TakeNumbers(name, 2, 3, "expected an array of 2 or 3 numbers", f, n);
    if (n >= 0) v = {f[0], f[1], f[2]};
}

void FieldReader::Field(const char* name, Color& v) {
    // Starts at 1 so that a colour without alpha is opaque: [0.2, 0.4, 0.6] gives an alpha of 1.
    float f[4] = {1, 1, 1, 1};
    int n = 0;
    TakeNumbers(name, 3, 4, "expected a colour [r, g, b] or [r, g, b, a]", f, n);
    if (n >= 0) v = {f[0], f[1], f[2], f[3]};
}

void FieldReader::Field(const char* name, Template& v) {
    if (const auto* e = Played(name, FieldTape::kTemplate)) {
        if (e->node) v = e->t;
        return;
    }
    const auto* j = Take(name);
    if (taping()) {
        // Taken down as read; a bad reference spoils the tape below.
        auto e = Taken(name, j, FieldTape::kTemplate);
        // contains comes first because operator[] on a const object needs the key to exist. A JSON
        // null leaves e.t null but the node set, so a replay clears v as well.
        e.t = j && j->is_object() && j->size() == 1 && j->contains("template") &&
                      (*j)["template"].is_string()
                  ? db_.FindTemplate((*j)["template"].get_ref<const std::string&>())
                  : nullptr;
        tape_->Add(e);
    }
    if (j) {
        // An explicit null clears the reference, unlike an absent key, and must be looked at
        // before the is_object check would refuse it.
        if (j->is_null()) {
            v = nullptr;
            return;
        }
        if (!j->is_object() || !j->contains("template") || !(*j)["template"].is_string() ||
            j->size() != 1)
            return Report(Child(name), "expected a template reference {\"template\": NAME}");
        const std::string& t = (*j)["template"].get_ref<const std::string&>();
        const UnitDef* found = db_.FindTemplate(t);
        if (!found) return Report(Child(name) + "/template", "unknown template \"" + t + "\"");
        v = found;
    }
}

// Turns a reference into a pre-order index within the unit; -1 stands for a JSON null as well as
// for a fault already reported.
int FieldReader::ObjectIndex(const nlohmann::json& j, const char* name) const {
    if (j.is_null()) return -1;
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string() || j.size() != 1) {
        Report(Child(name), "expected an object reference {\"ref\": ID}");
        return -1;
    }
    const std::string& id = j["ref"].get_ref<const std::string&>();
    auto it = unit_.ids.find(id);
    if (it == unit_.ids.end()) {
        Report(Child(name) + "/ref", "unknown object id \"" + id + "\"");
        return -1;
    }
    // The id is known but ambiguous, so it is refused rather than tied to one of the objects
    // sharing it.
    if (it->second < 0) {
        Report(Child(name) + "/ref", "object id \"" + id + "\" is not unique; give one an \"id\"");
        return -1;
    }
    return it->second;
}

void FieldReader::Field(const char* name, Ref<GameObject>& v) {
    bool present = false;
    GameObject* o = TakeObject(name, present);
    // A faulty reference counts as present, so when problems are being collected v ends up null
    // and not at its default.
    if (present) v = o;
}

// Accepts a name spelt exactly, or its position in names: with three names, 0 to 2 are valid and 3
// is not.
void FieldReader::Enum(const char* name, int& v, std::initializer_list<const char*> names) {
    if (const auto* e = Played(name, FieldTape::kEnum)) {
        if (e->node) v = e->i;
        return;
    }
    const auto* j = Take(name);
    // Sees v by reference, so it has to be called after v is set.
    auto taken = [&] {
        if (!taping()) return;
        auto e = Taken(name, j, FieldTape::kEnum);
        e.i = v;
        tape_->Add(e);
    };
    if (!j) return taken();
    if (j->is_number_integer()) {
        long long x = j->get<long long>();
        // A number too big for long long would have wrapped in x, so an unsigned one is first
        // compared in its own type.
        if (!j->is_number_unsigned() || j->get<std::uint64_t>() < names.size()) {
            if (x >= 0 && x < static_cast<long long>(names.size())) {
                v = static_cast<int>(x);
                return taken();
            }
        }
    } else if (j->is_string()) {
        int i = 0;
        for (const char* n : names) {
            if (j->get_ref<const std::string&>() == n) {
                v = i;
                return taken();
            }
            ++i;
        }
    }
    // A wrong type, a number out of range and an unknown name all end here, with v untouched.
    std::string list;
    for (const char* n : names) list += (list.empty() ? "" : ", ") + std::string("\"") + n + "\"";
    Report(Child(name), "expected one of " + list);
}
