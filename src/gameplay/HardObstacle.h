#pragma once
#include "gameplay/PathTrafficSpawner.h"

// Path traffic of three cars. Its ObstacleMove cars find the chain on their parent.
class HardObstacle : public PathTrafficSpawner {
  public:
    static constexpr int kCars = 3;

    HardObstacle() : PathTrafficSpawner(kCars) {}
};
