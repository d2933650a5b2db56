#include "gameplay/HardObstacle2.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/loop/Engine.h"
#include "gameplay/ObstacleMove.h"

REGISTER_COMPONENT(HardObstacle2);

void HardObstacle2::OnCarMade(GameObject& car) {
    // The car drives this spawner's chain, even beside a HardObstacle on the same object.
    if (auto* move = car.GetComponent<ObstacleMove>()) move->DriveChainOf(*this);
}
