#pragma once
#include "Scenario.h"

// traffic-50 on the engine: scene objects with components that move the cars in FixedUpdate,
// paths, colliders, and stream cars recycled through a template of a content unit.
class EngineTraffic {
  public:
    explicit EngineTraffic(const Scenario& scenario) : scenario_(scenario) {}
    // Runs steps fixed steps (one per frame); allocations are counted after warmSteps.
    RunResult Run(int steps, int warmSteps);

  private:
    const Scenario& scenario_;
};
