/*
 * Moves a car along a chain of paths in FixedUpdate. iPath and distance together say where the car
 * is: distance counts from the start of the current path and goes back to 0 when iPath moves on.
 * PathList finds the chain anew each step, so the car holds no copy of it. The position goes to
 * the car itself and the rotation only to spriteTransform.
 */
#include "gameplay/ObstacleMove.h"

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/loop/Engine.h"
#include "engine/paths/PathCreator.h"
#include "gameplay/HardObstacle.h"
#include "gameplay/HardObstacle2.h"

REGISTER_COMPONENT(ObstacleMove);

void ObstacleMove::Fields(FieldReader& r) {
    r.Field("spriteTransform", spriteTransform);
    r.Field("isMoving", isMoving);
}

void ObstacleMove::Awake() {
    instance = this;
}

void ObstacleMove::Start() {
    targetSpeed = kSpeed;
    iPath = 0;
}

// Has to come before the car's first physics step, or that step may follow the chain found on the
// parent.
void ObstacleMove::DriveChainOf(HardObstacle2& spawner) {
    spawner2_ = &spawner;
}

const std::vector<Ref<PathCreator>>* ObstacleMove::PathList() const {
    // An explicit spawner wins. Once it is gone the parent is searched, where a HardObstacle is
    // taken before a HardObstacle2.
    if (HardObstacle2* own = spawner2_.get()) return &own->pathCreatorObstacle;
    Transform* parent = transform().parent();
    if (!parent) return nullptr;
    if (auto* spawner = parent->gameObject()->GetComponent<HardObstacle>())
        return &spawner->pathCreatorObstacle;
    if (auto* spawner = parent->gameObject()->GetComponent<HardObstacle2>())
        return &spawner->pathCreatorObstacle;
    return nullptr;
}

void ObstacleMove::FixedUpdate() {
    if (!isMoving) return;
    distance += targetSpeed * Time::deltaTime();
    const std::vector<Ref<PathCreator>>* paths = PathList();
    if (!paths || paths->empty()) return;
    const auto count = static_cast<std::int32_t>(paths->size());
    // The chain can differ from one step to the next, so an index that no longer fits restarts at
    // the first path.
    if (iPath < 0 || iPath >= count) iPath = 0;
    const PathCreator* path = (*paths)[static_cast<size_t>(iPath)].get();
    if (!path) return;
    Vec3 point;
    float rotation;
    // False means distance has reached the end of this path. At 10.05 on a path of length 10 the
    // 0.05 is dropped, and with three paths index 2 is followed by 0.
    if (path->GetPoseBeforeEnd(distance, point, rotation, &cursor_)) {
        Place(point, rotation);
        return;
    }
    // What ran past the end of the old path is dropped: the next one starts at 0.
    iPath = iPath + 1 >= count ? 0 : iPath + 1;
    distance = 0;
    path = (*paths)[static_cast<size_t>(iPath)].get();
    if (path) SetCarPosition(*path, distance);
}

void ObstacleMove::SetCarPosition(const PathCreator& path, float d) {
    Vec3 point;
    float rotation;
    path.GetPoseAtDistance(d, point, rotation, EndOfPathInstruction::Loop, &cursor_);
    Place(point, rotation);
}

void ObstacleMove::Place(Vec3 point, float rotation) {
    transform().SetPosition(point);
    if (spriteTransform) spriteTransform->transform().SetRotation(rotation);
}
