#pragma once
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/core/MathTypes.h"

class ContentDb;
class GameObject;
class Scene;
class Transform;
struct UnitDef;

// Creates the objects of a unit in scene (all roots; for a template its one root placed at
// position / rotation), fills their fields and, when build is true, makes them live. A bad field
// throws its ContentError, or, with a list of problems, is added there and the rest is read.
std::vector<GameObject*> InstantiateUnit(Scene& scene, const ContentDb& db, const UnitDef& unit,
                                         Transform* parent, const Vec3* position,
                                         const float* rotation, bool build,
                                         std::vector<ContentError>* problems = nullptr);
// A template's one root at position / rotation, built; no heap allocation once warm.
GameObject* InstantiateTemplate(Scene& scene, const ContentDb& db, const UnitDef& unit,
                                Transform* parent, Vec3 position, float rotation);
// Warms the scene's pools for count clones of a template alive at once (say, a spawner's car
// and its replacement): the clones are made without hooks and discarded at once.
void PrewarmTemplate(Scene& scene, const ContentDb& db, const UnitDef& unit, int count);
