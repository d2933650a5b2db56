/*
 * Sets the path spawner's car count to five and ties each new car to this spawner's chain.
 */
#pragma once
#include "gameplay/PathTrafficSpawner.h"

// Path traffic of five cars.
class HardObstacle2 : public PathTrafficSpawner {
  public:
    static constexpr int kCars = 5;

    HardObstacle2() : PathTrafficSpawner(kCars) {}

  protected:
    void OnCarMade(GameObject& car) override;
};
