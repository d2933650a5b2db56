#pragma once
#include "Scenario.h"

// traffic-50 on the engine: scene objects with components that move the cars in FixedUpdate,
// paths, colliders, and stream cars recycled through a template of a content unit. Runs steps
// fixed steps, one a frame (steps is -1 in the result when a frame ran another number);
// allocations are counted after warmSteps.
RunResult RunEngine(const Scenario& s, int steps, int warmSteps);
