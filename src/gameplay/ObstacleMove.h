#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/paths/BezierPath.h"

class PathCreator;
class HardObstacle2;

// Drives a path car along the chain of the spawner that created it at a constant speed, lap
// after lap, every physics step. The car's picture takes the road's rotation.
class ObstacleMove : public Component {
  public:
    static constexpr float kSpeed = 3.4f;

    // The path car created last; kept for symmetry with the other controllers.
    static inline Ref<ObstacleMove> instance;

    float targetSpeed = kSpeed;
    float distance = 0;
    Ref<GameObject> spriteTransform;
    std::int32_t iPath = 0;
    bool isMoving = true;

    void SetCarPosition(const PathCreator& path, float distance);
    // Called by the HardObstacle2 that creates the car: it drives that spawner's chain.
    void DriveChainOf(HardObstacle2& spawner);
    // The chain this car drives: its HardObstacle2's if one created it, otherwise that of the
    // HardObstacle (or else HardObstacle2) on its parent object; null if there is none.
    const std::vector<Ref<PathCreator>>* PathList() const;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Fields(FieldReader& r) override;

  private:
    void Place(Vec3 point, float rotation);
    PathCursor cursor_;  // where the last lookup landed on the path
    Ref<HardObstacle2> spawner2_;
};
