/*
 * Makes the three-car path spawner known to the component registry.
 */
#include "gameplay/HardObstacle.h"

#include "engine/core/ComponentRegistry.h"

REGISTER_COMPONENT(HardObstacle);
