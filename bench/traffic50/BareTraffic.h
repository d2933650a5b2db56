#pragma once
#include "Scenario.h"

// traffic-50 as a plain loop straight on Box2D: dynamic sensor bodies for everything that moves,
// static ones for the sensors and end triggers, every mover placed with SetTransform each step.
class BareTraffic {
  public:
    explicit BareTraffic(const Scenario& scenario) : scenario_(scenario) {}
    RunResult Run(int steps, int warmSteps);

  private:
    const Scenario& scenario_;
};
