/*
 * Puts a fixed number of cars on a path, one at a time. The templates, the spawn point and the
 * paths are checked when the content is validated; Start then makes the first car at once and
 * leaves the rest to a timed routine. Both go through InitObstacleMove, which draws from random_,
 * so the stream must be seeded before the first car is made.
 */
#include "gameplay/PathTrafficSpawner.h"

#include "engine/content/ContentError.h"
#include "engine/content/FieldReader.h"
#include "engine/loop/Engine.h"
#include "engine/paths/PathCreator.h"

namespace {
bool Carries(const ObjectDef& o, const char* type) {
    for (const ComponentDef& c : o.components)
        if (c.type == type) return true;
    return false;
}
}  // namespace

void PathTrafficSpawner::Fields(FieldReader& r) {
    r.Field("listObstaclesAI", listObstaclesAI);
    r.Field("spawnPoint", spawnPoint);
    r.Field("pathCreatorObstacle", pathCreatorObstacle);
}

void PathTrafficSpawner::OnValidate(const ContentPlace& at) {
    // Cars that cannot drive stand where they were made, on the road, for the whole level.
    if (listObstaclesAI.empty())
        throw ContentError(at.file, at.pointer + "/listObstaclesAI", "at least one car template");
    for (size_t i = 0; i < listObstaclesAI.size(); ++i)
        if (!listObstaclesAI[i] || !Carries(listObstaclesAI[i]->roots.front(), "ObstacleMove"))
            throw ContentError(at.file, at.pointer + "/listObstaclesAI/" + std::to_string(i),
                               "a car template with an ObstacleMove");
    if (pathCreatorObstacle.empty())
        throw ContentError(at.file, at.pointer + "/pathCreatorObstacle", "at least one path");
    // Written as !(length > 0) rather than length <= 0, so that a NaN length is refused too.
    for (size_t i = 0; i < pathCreatorObstacle.size(); ++i)
        if (!pathCreatorObstacle[i] || !(pathCreatorObstacle[i]->length() > 0))
            throw ContentError(at.file, at.pointer + "/pathCreatorObstacle/" + std::to_string(i),
                               "a path of positive length");
    if (!spawnPoint) throw ContentError(at.file, at.pointer + "/spawnPoint", "a spawn point object");
}

void PathTrafficSpawner::Start() {
    // Its cars are made over the first seconds of play.
    Prewarm(listObstaclesAI, cars_);
    const Vec3 from = spawnPoint ? spawnPoint->transform().position() : Vec3{};
    random_ = RandomStream::ForRun(gameObject()->name, from.x, from.y);
    transform().ReserveChildren(transform().childCount() + cars_);
    InitObstacleMove();
    StartCoroutine(waitForObstacleMove());
}

Routine PathTrafficSpawner::waitForObstacleMove() {
    // Counted down in the routine's own variable: clang 14 crashes splitting this routine (in
    // the sanitizer build) when the loop compares with the member instead.
    for (int left = cars_ - 1; left > 0; --left) {
        // The wait comes first because Start has already made one car. With cars_ = 4, left runs
        // 3, 2, 1 and the last car appears 3 x 1.55 = 4.65 s after the first.
        co_await Wait(kInterval);
        InitObstacleMove();
    }
}

void PathTrafficSpawner::InitObstacleMove() {
    if (listObstaclesAI.empty() || !spawnPoint) return;
    // The upper bound has to be exclusive, since pick indexes the list directly: three templates
    // give 0, 1 or 2.
    int pick = random_.Range(0, static_cast<int>(listObstaclesAI.size()));
    GameObject* car =
        Instantiate(listObstaclesAI[static_cast<size_t>(pick)], spawnPoint->transform().position());
    cloneObstacle = car;
    if (!car) return;
    car->transform().SetParent(&transform(), true);
    OnCarMade(*car);
}
