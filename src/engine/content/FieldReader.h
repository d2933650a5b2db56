#pragma once
#include <concepts>
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <typeindex>
#include <unordered_set>
#include <vector>

#include "engine/content/ContentDb.h"
#include "engine/content/ContentLimits.h"
#include "engine/content/FieldTape.h"
#include "engine/core/GameObject.h"

class FieldReader;

template <class T>
concept FieldRecord = requires(T& t, FieldReader& r) {
    t.Fields(r);
};

// Reads the fields of one component (or plain record) from content. Absent keys keep the
// field's default; a present key of the wrong kind, a number beyond ContentLimits, an unknown
// key, or a reference that does not resolve is a ContentError naming file, pointer and what was
// expected. With a list of problems given, each is added there and the field keeps its default,
// so one pass finds every bad field; without one, the first is thrown.
class FieldReader {
  public:
    FieldReader(const nlohmann::json& obj, std::string pointer, const UnitDef& unit,
                const ContentDb& db, const std::vector<GameObject*>& instances,
                std::vector<ContentError>* problems = nullptr);
    // The same, pointing at a pointer that outlives the reader (the definitions keep theirs),
    // so that instantiating copies no string.
    FieldReader(const nlohmann::json& obj, const std::string* pointer, const UnitDef& unit,
                const ContentDb& db, const std::vector<GameObject*>& instances,
                std::vector<ContentError>* problems = nullptr);
    // Content already read once without fault has no unknown keys: instantiating it again
    // skips the bookkeeping that finds them.
    void SkipKeyCheck() { checkKeys_ = false; }
    // Reads through tape: takes down what is read from the content, or plays back an earlier
    // reading of the same content instead of reading it (see FieldTape).
    void UseTape(FieldTape::Cursor* tape) { tape_ = tape; }

    // Why j is no number of at most limit either way ("" when it is one); the value in *out.
    static std::string NumberProblem(const nlohmann::json& j, double limit, float* out);
    // Appends "/" and the key as one step of a JSON pointer ("~" and "/" escaped).
    static void AppendStep(std::string& pointer, const std::string& key);

    void Field(const char* name, bool& v);
    void Field(const char* name, int& v);
    void Field(const char* name, float& v);
    // A number that must lie from min to max (inclusive); outside, it is reported and v keeps
    // its default.
    void Field(const char* name, float& v, double min, double max);
    void Field(const char* name, int& v, int min, int max);
    void Field(const char* name, std::string& v);
    void Field(const char* name, Vec2& v);
    void Field(const char* name, Vec3& v);
    void Field(const char* name, Color& v);
    void Field(const char* name, Template& v);
    void Field(const char* name, Ref<GameObject>& v);
    template <class T>
    requires std::derived_from<T, Component>
    void Field(const char* name, Ref<T>& v) {
        bool present = false;
        GameObject* o = TakeObject(name, present);
        if (present) v = ComponentOf<T>(o, name);
    }
    template <class T>
    void Field(const char* name, std::vector<T>& v) {
        size_t n = 0;
        const auto* j = TakeArray(name, n);
        if (!j) return;
        v.clear();  // a vector that had room keeps it
        v.resize(n);
        for (size_t i = 0; i < n; ++i) {
            // Each element through the named readers, in value mode.
            FieldReader sub(*this, Element(*j, i), valueMode_ ? nullptr : name, i, true);
            sub.Field(name, v[i]);
        }
    }
    template <FieldRecord T>
    void Field(const char* name, T& v) {
        if (const auto* j = TakeRecord(name)) {
            FieldReader sub(*this, *j, valueMode_ ? nullptr : name, kNoIndex, false);
            v.Fields(sub);
            sub.Finish();
        }
    }
    // Something a component makes of some of its fields alone (a path's arc-length table):
    // make reads those fields through this reader and returns it. Made once for each place in
    // the content; the builds after the first get a copy of it without reading those fields.
    template <class T, class Make>
    T Prepared(const char* name, Make make) {
        if (tape_ && tape_->playing())
            if (const void* made = tape_->PlayPrepared(name)) return *static_cast<const T*>(made);
        const size_t mark = taping() ? tape_->Mark() : 0;
        T made = make();
        if (taping()) tape_->AddPrepared(name, mark, std::make_shared<const T>(made));
        return made;
    }
    // An integer that content writes as one of the given names (or as its number).
    void Enum(const char* name, int& v, std::initializer_list<const char*> names);

    // Reports keys that no Field() call took.
    void Finish();
    // A fault that leaves the component unusable: always thrown.
    [[noreturn]] void Fail(const std::string& pointer, const std::string& expected) const;
    // A fault after which reading can go on: added to the problems, or thrown when there is no
    // list of them.
    void Report(const std::string& pointer, const std::string& expected) const;
    const std::string& pointer() const;
    const std::string& file() const { return unit_.file; }
    const ContentDb& db() const { return db_; }

  private:
    // A reader below parent: at key (none: the parent's own place) and, with index given, at
    // that element of it. Its pointer is spelt out only when something asks for it.
    FieldReader(const FieldReader& parent, const nlohmann::json& obj, const char* key, size_t index,
                bool valueMode);
    const nlohmann::json* Take(const char* name);
    // The tape's entry for name, when one is played back.
    const FieldTape::Entry* Played(const char* name, FieldTape::Kind kind) {
        return tape_ ? tape_->Next(name, kind) : nullptr;
    }
    // Whether what is read now is taken down; Taken(...) makes its entry.
    bool taping() const { return tape_ && tape_->recording(); }
    static FieldTape::Entry Taken(const char* name, const nlohmann::json* node,
                                  FieldTape::Kind kind);
    // The array under name and its length in n; null when it is absent or (reported) no array.
    const nlohmann::json* TakeArray(const char* name, size_t& n);
    // Two to four numbers under name into f, their count in count (-1: absent or, reported,
    // not such numbers).
    void TakeNumbers(const char* name, size_t min, size_t max, const char* shape, float* f,
                     int& count);
    // The object under name; null when it is absent or (reported) no object.
    const nlohmann::json* TakeRecord(const char* name);
    // The object an object reference under name refers to; present tells whether the key is.
    GameObject* TakeObject(const char* name, bool& present);
    // The JSON type is only declared here: the templates reach into it through these.
    // The array's length in n; false, with the fault reported, if j is no array.
    bool ArraySize(const nlohmann::json& j, const char* name, size_t& n) const;
    static const nlohmann::json& Element(const nlohmann::json& array, size_t i);
    // Whether j is an object; if not, the fault is reported.
    bool IsObject(const nlohmann::json& j, const char* name) const;
    std::string Child(const char* name) const {
        return valueMode_ ? pointer() : pointer() + "/" + name;
    }
    // The unit's index of the object j refers to, -1 for null or (reported) a bad reference.
    // name: the field; its pointer is only spelt out for a message.
    int ObjectIndex(const nlohmann::json& j, const char* name) const;
    // An array of min to max numbers into out; false, with every fault reported, if it is not.
    bool Numbers(const nlohmann::json& j, const char* name, size_t min, size_t max,
                 const char* shape, float* out) const;
    template <class T>
    T* ComponentOf(GameObject* o, const char* name) const {
        if (!o) return nullptr;
        T* c = o->GetComponent<T>();
        if (!c)
            Report(Child(name), "expected an object with a " +
                                    ComponentRegistry::Get().NameOf(std::type_index(typeid(T))) +
                                    " component, \"" + o->name + "\" has none");
        return c;
    }
    static constexpr size_t kNoIndex = static_cast<size_t>(-1);
    const nlohmann::json& obj_;
    // A nested reader's place, spelt out into ownPointer_ on demand.
    const FieldReader* parent_ = nullptr;
    const char* key_ = nullptr;
    size_t index_ = kNoIndex;
    mutable std::string ownPointer_;      // a nested reader's pointer, or one given by value
    mutable const std::string* pointer_;  // ownPointer_ or the caller's; null until spelt out
    const UnitDef& unit_;
    const ContentDb& db_;
    const std::vector<GameObject*>& instances_;
    std::vector<ContentError>* problems_;
    FieldTape::Cursor* tape_ = nullptr;  // shared by the readers below this one
    std::unordered_set<std::string> taken_;
    bool valueMode_ = false;  // an element of an array: the reader's place is the value itself
    bool checkKeys_ = true;
};
