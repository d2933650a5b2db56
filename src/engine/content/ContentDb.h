#pragma once
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/MathTypes.h"

class GameObject;
class Scene;
class Transform;

struct ComponentDef {
    std::string type;
    ComponentRegistry::Factory factory = nullptr;
    const nlohmann::json* data = nullptr;
    std::string pointer;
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
};

// A template reference in a component field.
using Template = const UnitDef*;

// Everything under content/, parsed once at start-up.
class ContentDb {
  public:
    // Parses every scene (scenes/*.json) and template file (templates/**/*.json); other JSON
    // files are kept as documents for their own loaders. Throws ContentError.
    void Load(const std::string& root);
    // Builds every scene and template once without running a hook, so every field, reference and
    // component type is checked. Throws ContentError.
    void Validate();

    const UnitDef* FindScene(const std::string& name) const;
    const UnitDef* FindTemplate(const std::string& name) const;
    // A parsed JSON file by path relative to the content folder ("sounds/sounds.json").
    const nlohmann::json* Document(const std::string& rel) const;
    const std::string& root() const { return root_; }
    const std::map<std::string, std::unique_ptr<UnitDef>>& templates() const { return templates_; }
    const std::map<std::string, std::unique_ptr<UnitDef>>& scenes() const { return scenes_; }

    // Adds a unit from JSON text (tests and tools). The unit's objects are read from "objects"
    // for a scene or from "templates" for template files.
    void AddFile(const std::string& rel, const std::string& text);

  private:
    void ParseUnitFile(const std::string& rel, const nlohmann::json& doc);
    std::string root_;
    std::map<std::string, std::unique_ptr<nlohmann::json>> docs_;
    std::map<std::string, std::unique_ptr<UnitDef>> scenes_, templates_;
};

// Creates the objects of a unit in scene (all roots; for a template its one root placed at
// position / rotation), fills their fields and, when build is true, makes them live.
std::vector<GameObject*> InstantiateUnit(Scene& scene, const ContentDb& db, const UnitDef& unit,
                                         Transform* parent, const Vec3* position,
                                         const float* rotation, bool build);
// A template's one root at position / rotation, built; no heap allocation once warm.
GameObject* InstantiateTemplate(Scene& scene, const ContentDb& db, const UnitDef& unit,
                                Transform* parent, Vec3 position, float rotation);
// Warms the scene's pools for count clones of a template alive at once (say, one per spawner
// whose cars may all be recycled in the same step): the clones are made without hooks and
// discarded at once.
void PrewarmTemplate(Scene& scene, const ContentDb& db, const UnitDef& unit, int count);
