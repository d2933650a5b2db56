// Building objects from parsed units: a scene load, a template clone, and the checking build of
// every unit at load time all come through here. A warm clone allocates nothing: the scene
// reuses destroyed objects, components come from the small-block pool, and the object lists are
// the scene's.
#include "engine/content/Instantiate.h"

#include "engine/content/ContentDb.h"
#include "engine/content/FieldReader.h"
#include "engine/core/Scene.h"

namespace {

void CreateObjects(Scene& scene, const ObjectDef& def, Transform* parent,
                   std::vector<GameObject*>& out) {
    GameObject* obj = scene.CreateUnbuilt(def.name, parent);
    out[static_cast<size_t>(def.index)] = obj;
    obj->tag.assign(def.tag);
    obj->SetActive(def.active);
    Transform& t = obj->transform();
    t.localPosition = def.position;
    t.localRotation = def.rotation;
    t.localScale = def.scale;
    for (const auto& cd : def.components) obj->Attach(cd.factory(), cd.type.c_str(), false);
    for (const auto& c : def.children) CreateObjects(scene, c, &t, out);
}

// Runs fn; with a list of problems, whatever it throws is added there (at pointer) instead.
template <class F>
void Collecting(std::vector<ContentError>* problems, const UnitDef& unit,
                const std::string& pointer, F&& fn) {
    if (!problems) return fn();
    try {
        fn();
    } catch (const ContentError& e) {
        problems->push_back(e);
    } catch (const std::exception& e) {
        problems->emplace_back(unit.file, pointer,
                               std::string("expected fields the game can read (") + e.what() + ")");
    }
}

void FillFields(const ContentDb& db, const UnitDef& unit, const ObjectDef& def,
                const std::vector<GameObject*>& objs, std::vector<ContentError>* problems) {
    GameObject* obj = objs[static_cast<size_t>(def.index)];
    for (size_t i = 0; i < def.components.size(); ++i) {
        const auto& cd = def.components[i];
        FieldTape::Cursor tape(cd.tape);
        FieldReader r(*cd.data, &cd.pointer, unit, db, objs, problems);
        r.UseTape(&tape);
        if (unit.fieldsChecked) r.SkipKeyCheck();
        const size_t before = problems ? problems->size() : 0;
        Collecting(problems, unit, cd.pointer, [&] {
            Component* c = obj->components()[i].get();
            // Any component may be authored switched off, to be enabled by game code later.
            bool enabled = true;
            r.Field("enabled", enabled);
            c->Fields(r);
            r.Finish();
            if (!enabled) c->SetEnabled(false);
        });
        tape.Finish(!problems || problems->size() == before);
    }
    for (const auto& c : def.children) FillFields(db, unit, c, objs, problems);
}

// The unit's objects by pre-order index, in a list the scene lends for the call.
struct ObjectList : Scene::Scratch {
    ObjectList(Scene& scene, size_t count) : Scratch(scene) { list.assign(count, nullptr); }
};

// Each component's own checks, in pre-order as the objects were made, at the place it was
// authored (a component added by another's OnAttach answers at its object's place).
void Validate(const UnitDef& unit, const ObjectDef& def, const std::vector<GameObject*>& objs,
              std::vector<ContentError>* problems) {
    GameObject* obj = objs[static_cast<size_t>(def.index)];
    for (size_t i = 0; i < obj->components().size(); ++i) {
        const std::string& pointer =
            i < def.components.size() ? def.components[i].pointer : def.pointer;
        Collecting(problems, unit, pointer,
                   [&] { obj->components()[i]->OnValidate({unit.file, pointer}); });
    }
    for (const auto& c : def.children) Validate(unit, c, objs, problems);
}

// Creates and fills the unit's objects; the roots are objs[root.index].
void Create(Scene& scene, const ContentDb& db, const UnitDef& unit, Transform* parent,
            std::vector<GameObject*>& objs, std::vector<ContentError>* problems) {
    const size_t before = problems ? problems->size() : 0;
    for (const auto& r : unit.roots) CreateObjects(scene, r, parent, objs);
    for (const auto& r : unit.roots) FillFields(db, unit, r, objs, problems);
    for (const auto& r : unit.roots) Validate(unit, r, objs, problems);
    if (!problems || problems->size() == before) unit.fieldsChecked = true;
}

}  // namespace

std::vector<GameObject*> InstantiateUnit(Scene& scene, const ContentDb& db, const UnitDef& unit,
                                         Transform* parent, const Vec3* position,
                                         const float* rotation, bool build,
                                         std::vector<ContentError>* problems) {
    ContentDb::Ready(unit);
    ObjectList objs(scene, static_cast<size_t>(unit.objectCount));
    Create(scene, db, unit, parent, objs.list, problems);
    std::vector<GameObject*> roots;
    for (const auto& r : unit.roots) roots.push_back(objs.list[static_cast<size_t>(r.index)]);
    for (GameObject* r : roots) {
        if (position) r->transform().SetPosition(*position);
        if (rotation) r->transform().SetRotation(*rotation);
    }
    if (build)
        for (GameObject* r : roots) scene.Build(r);
    return roots;
}

GameObject* InstantiateTemplate(Scene& scene, const ContentDb& db, const UnitDef& unit,
                                Transform* parent, Vec3 position, float rotation) {
    if (ContentDb::Ready(unit).roots.empty()) return nullptr;
    GameObject* root;
    {
        ObjectList objs(scene, static_cast<size_t>(unit.objectCount));
        Create(scene, db, unit, parent, objs.list, nullptr);
        root = objs.list[static_cast<size_t>(unit.roots.front().index)];
    }
    root->transform().SetPosition(position);
    root->transform().SetRotation(rotation);
    scene.Build(root);
    return root;
}

void PrewarmTemplate(Scene& scene, const ContentDb& db, const UnitDef& unit, int count) {
    if (ContentDb::Ready(unit).roots.empty() || count <= 0) return;
    ObjectList roots(scene, static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        ObjectList objs(scene, static_cast<size_t>(unit.objectCount));
        Create(scene, db, unit, nullptr, objs.list, nullptr);
        roots.list[static_cast<size_t>(i)] =
            objs.list[static_cast<size_t>(unit.roots.front().index)];
    }
    for (GameObject* r : roots.list) scene.Discard(r);
}
