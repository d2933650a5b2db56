#pragma once
#include <map>
#include <memory>
#include <set>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/content/FieldTape.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/MathTypes.h"

class ContentDb;
class GameObject;
class Scene;
class Transform;

struct ComponentDef {
    std::string type;
    ComponentRegistry::Factory factory = nullptr;
    const nlohmann::json* data = nullptr;
    std::string pointer;
    // The fields as the first fault-free build read them, for the builds after it.
    mutable FieldTape tape;
};

struct ObjectDef {
    std::string name, id, tag = "Untagged";
    bool active = true;
    Vec3 position{};
    float rotation = 0;
    Vec3 scale = Vec3::one();
    std::vector<ComponentDef> components;
    std::vector<ObjectDef> children;
    int index = 0;  // pre-order position within its unit
    std::string pointer;
};

// A scene or a template: a set of objects whose fields may refer to each other by id.
struct UnitDef {
    std::string file;  // relative to the content folder, for messages
    std::string name;
    bool isScene = false;
    std::vector<ObjectDef> roots;
    std::unordered_map<std::string, int> ids;  // id -> pre-order index; -1 when ambiguous
    int objectCount = 0;
    // Instantiated once without a fault: its fields need no check for unknown keys again.
    mutable bool fieldsChecked = false;
    // Listed but not read yet (ContentDb::LoadOnDemand): the database that reads it on Ready.
    ContentDb* pendingIn = nullptr;
};

// A template reference in a component field.
using Template = const UnitDef*;

// Everything under content/, parsed once at start-up.
class ContentDb {
  public:
    // Out of line: the JSON type is only declared here.
    ContentDb();
    ~ContentDb();
    ContentDb(const ContentDb&) = delete;
    ContentDb& operator=(const ContentDb&) = delete;

    // Parses every scene (scenes/*.json) and unit file (templates/**/*.json, levels/*.json);
    // other JSON files are kept as documents for their own loaders. No text, number or nesting
    // crashes it. Every problem goes to problems, and loading goes on with the next field,
    // object and file; the units of a faulty file are kept as far as they could be read, so the
    // check after the load still looks at them.
    void Load(const std::string& root, std::vector<ContentError>& problems);
    // The same, throwing the first problem.
    void Load(const std::string& root);
    // Like Load, but the scenes and levels are only listed by their names, read from the text
    // (a level file's from its beginning, the rest when a name is missed); each such file is
    // read again and parsed when one of its units is first built (Ready), or at once when its
    // names can't be read so. The templates/ files are parsed at once: other units' checks look
    // into them. Levels are let go again: reading one level file lists the one read before
    // again. For runs that build few of the units (a headless run plays one level); the full
    // check is Load and Validate.
    void LoadOnDemand(const std::string& root, std::vector<ContentError>& problems);
    // The unit with its objects read: one that was only listed has its file parsed now, and a
    // problem in that file is thrown.
    static const UnitDef& Ready(const UnitDef& unit);
    // Builds every scene and template once without running a hook, so every field, reference and
    // component type is checked; every problem goes to problems.
    void Validate(std::vector<ContentError>& problems);
    // The same, throwing the first problem.
    void Validate();

    const UnitDef* FindScene(const std::string& name) const;
    const UnitDef* FindTemplate(const std::string& name) const;
    // A parsed JSON file by path relative to the content folder ("sounds/sounds.json").
    const nlohmann::json* Document(const std::string& rel) const;
    const std::map<std::string, std::unique_ptr<nlohmann::json>>& documents() const {
        return docs_;
    }
    const std::string& root() const { return root_; }
    // Every template; one that LoadOnDemand only partly listed lists the rest first (and throws
    // a problem it finds on the way, as FindTemplate does for a name it misses).
    const std::map<std::string, std::unique_ptr<UnitDef>>& templates() const;
    const std::map<std::string, std::unique_ptr<UnitDef>>& scenes() const { return scenes_; }

    // Adds a file from JSON text (tests and tools). A unit's objects are read from "objects"
    // for a scene or from "templates" for template files.
    void AddFile(const std::string& rel, const std::string& text,
                 std::vector<ContentError>& problems);
    // The same, throwing the first problem.
    void AddFile(const std::string& rel, const std::string& text);
    // Whether the file is a scene or a unit file of templates (the rest are documents).
    static bool IsUnitFile(const std::string& rel);
    // Whether doc is an object whose "version" is exactly the one this game reads; if not, the
    // problem is added.
    static bool CheckVersion(const std::string& rel, const nlohmann::json& doc,
                             std::vector<ContentError>& problems);

  private:
    void ParseUnitFile(const std::string& rel, const nlohmann::json& doc,
                       std::vector<ContentError>& problems);
    void ReadPending(const std::string& rel);
    // Puts a level file that was read on demand back to only listed.
    void Unread(const std::string& rel);
    // Lists the names as units of rel to be read on demand.
    void List(const std::string& rel, bool scene, std::vector<std::string>& names);
    // Reads the whole of each level file listed from its beginning and lists its other units.
    void ListTheRest();
    std::string root_;
    std::set<std::string> pending_;           // files of units listed but not read
    std::vector<std::string> partlyListed_;   // level files listed from their beginning only
    std::string readLevel_;                   // the level file read from its listing last
    std::map<std::string, std::unique_ptr<nlohmann::json>> docs_;
    std::map<std::string, std::unique_ptr<UnitDef>> scenes_, templates_;
};
