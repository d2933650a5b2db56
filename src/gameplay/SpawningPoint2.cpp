#include "gameplay/SpawningPoint2.h"

#include "engine/content/ContentDb.h"
#include "engine/content/ContentError.h"
#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "gameplay/EndPoint2.h"

REGISTER_COMPONENT(SpawningPoint2);

namespace {
bool HasCollider(const ObjectDef& o) {
    for (const ComponentDef& c : o.components)
        if (c.type == "BoxCollider2D" || c.type == "CircleCollider2D") return true;
    return false;
}
}  // namespace

void SpawningPoint2::Fields(FieldReader& r) {
    r.Field("listObstacles", listObstacles);
    r.Field("spawnPoint", spawnPoint);
    file_ = r.file();
    pointer_ = r.pointer();
}

void SpawningPoint2::OnValidate() {
    // A stream that cannot send or catch its car stops after the first one without a word, so
    // the layout is checked when it is read. Only the first template is ever sent.
    if (listObstacles.empty() || !listObstacles.front())
        throw ContentError(file_, pointer_ + "/listObstacles", "at least one car template");
    const UnitDef* car = &ContentDb::Ready(*listObstacles.front());
    bool catchable = false;
    for (const ObjectDef& child : car->roots.front().children)
        catchable = catchable || (child.tag == "Car_Destroy" && HasCollider(child));
    if (!catchable)
        throw ContentError(file_, pointer_ + "/listObstacles/0",
                           "a car with a child collider tagged \"Car_Destroy\" (its EndPoint2 "
                           "catches nothing else); \"" +
                               car->name + "\" has none");
    if (!spawnPoint) throw ContentError(file_, pointer_ + "/spawnPoint", "a spawn point object");
    const Collider2D* trigger = GetComponent<Collider2D>();
    if (!GetComponent<EndPoint2>() || !trigger || !trigger->isTrigger)
        throw ContentError(file_, pointer_,
                           "an EndPoint2 and a trigger collider on the spawner's own object");
}

void SpawningPoint2::Awake() {
    instance = this;
}

void SpawningPoint2::Start() {
    // A car is made as the last one goes: two of a kind are alive for a moment.
    Prewarm(listObstacles, 2);
    InitObstacles();
}

void SpawningPoint2::InitObstacles() {
    if (listObstacles.empty() || !spawnPoint) return;
    Transform& from = spawnPoint->transform();
    GameObject* car = Instantiate(listObstacles.front(), from.position(), from.rotation());
    cloneObstacle = car;
    if (!car) return;
    Vec3 to = transform().position();
    Tweens().Move(car, {to.x, to.y, 0}, kGlideSeconds);
}
