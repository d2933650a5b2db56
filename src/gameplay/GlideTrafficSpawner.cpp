/*
 * Keeps a stream of single cars gliding from spawnPoint to this object. Start warms up the
 * templates, seeds random_ and sends the first car; InitObstacles then picks a template, creates
 * the car and tweens it across. Nothing here repeats the send, so each further car needs another
 * InitObstacles call.
 */
#include "gameplay/GlideTrafficSpawner.h"

#include "engine/content/ContentError.h"
#include "engine/content/FieldReader.h"
#include "engine/loop/Engine.h"
#include "engine/physics/Collider2D.h"

bool GlideTrafficSpawner::HasCollider(const ObjectDef& o) {
    for (const ComponentDef& c : o.components)
        if (c.type == "BoxCollider2D" || c.type == "CircleCollider2D") return true;
    return false;
}

void GlideTrafficSpawner::Fields(FieldReader& r) {
    r.Field("listObstacles", listObstacles);
    r.Field("spawnPoint", spawnPoint);
}

void GlideTrafficSpawner::ValidateEnds(const ContentPlace& at, bool hasCatcher,
                                       const std::string& catcher) const {
    if (!spawnPoint) throw ContentError(at.file, at.pointer + "/spawnPoint", "a spawn point object");
    const Collider2D* trigger = GetComponent<Collider2D>();
    if (!hasCatcher || !trigger || !trigger->isTrigger)
        throw ContentError(at.file, at.pointer,
                           "an " + catcher + " and a trigger collider on the spawner's own object");
}

void GlideTrafficSpawner::Start() {
    // A car is made as the last one goes: two of a kind are alive for a moment.
    Prewarm(listObstacles, 2);
    const Vec3 from = spawnPoint ? spawnPoint->transform().position() : Vec3{};
    // Seeded before the first send, because a PickTemplate that draws from random_ would otherwise
    // use an unseeded stream.
    random_ = RandomStream::ForRun(gameObject()->name, from.x, from.y);
    InitObstacles();
}

void GlideTrafficSpawner::InitObstacles() {
    if (listObstacles.empty() || !spawnPoint) return;
    Transform& from = spawnPoint->transform();
    GameObject* car = Instantiate(listObstacles[PickTemplate()], from.position(), from.rotation());
    cloneObstacle = car;
    if (!car) return;
    Vec3 to = transform().position();
    // The time is fixed, not the speed: 20 units in 4 seconds average 5 units a second, 40 units
    // average 10.
    Tweens().Move(car, {to.x, to.y, 0}, glideSeconds_);
}
