#include "gameplay/SpawningPoint.h"

#include "engine/content/ContentError.h"
#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "gameplay/EndPoint.h"

REGISTER_COMPONENT(SpawningPoint);

namespace {
bool HasCollider(const ObjectDef& o) {
    for (const ComponentDef& c : o.components)
        if (c.type == "BoxCollider2D" || c.type == "CircleCollider2D") return true;
    return false;
}
}  // namespace

void SpawningPoint::Fields(FieldReader& r) {
    r.Field("listObstacles", listObstacles);
    r.Field("spawnPoint", spawnPoint);
    file_ = r.file();
    pointer_ = r.pointer();
}

void SpawningPoint::OnValidate() {
    // A stream that cannot send or catch its car stops after the first one without a word, so
    // the layout is checked when it is read.
    if (listObstacles.empty())
        throw ContentError(file_, pointer_ + "/listObstacles", "at least one car template");
    for (size_t i = 0; i < listObstacles.size(); ++i) {
        const UnitDef* car = listObstacles[i];
        const std::string at = pointer_ + "/listObstacles/" + std::to_string(i);
        if (!car) throw ContentError(file_, at, "a car template");
        const ObjectDef& root = car->roots.front();
        if ((root.tag != "Obstacle" && root.tag != "Obstacle_Inv") || !HasCollider(root))
            throw ContentError(file_, at,
                               "a car with a collider, tagged \"Obstacle\" or \"Obstacle_Inv\" "
                               "(its EndPoint catches nothing else); \"" +
                                   car->name + "\" is not");
    }
    if (!spawnPoint) throw ContentError(file_, pointer_ + "/spawnPoint", "a spawn point object");
    const Collider2D* trigger = GetComponent<Collider2D>();
    if (!GetComponent<EndPoint>() || !trigger || !trigger->isTrigger)
        throw ContentError(file_, pointer_,
                           "an EndPoint and a trigger collider on the spawner's own object");
}

void SpawningPoint::Awake() {
    instance = this;
}

void SpawningPoint::Start() {
    // A car is made as the last one goes: two of a kind are alive for a moment.
    Prewarm(listObstacles, 2);
    InitObstacles();
}

void SpawningPoint::InitObstacles() {
    if (listObstacles.empty() || !spawnPoint) return;
    int pick = Random::Range(0, static_cast<int>(listObstacles.size()));
    Transform& from = spawnPoint->transform();
    GameObject* car =
        Instantiate(listObstacles[static_cast<size_t>(pick)], from.position(), from.rotation());
    cloneObstacle = car;
    if (!car) return;
    Vec3 to = transform().position();
    Tweens().Move(car, {to.x, to.y, 0}, kGlideSeconds);
}
