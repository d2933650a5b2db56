#pragma once
#include "Scenario.h"

// traffic-50 written by hand three ways, each moving the cars with Kinematics:
// with no Box2D (oriented boxes, AABB reject then separating axes over the pairs the filter
// allows), on Box2D's b2DynamicTree alone, and on a b2World whose bodies are placed with
// SetTransform.
RunResult RunPlainLoop(const Scenario& s, int steps, int warmSteps);
RunResult RunTreeLoop(const Scenario& s, int steps, int warmSteps);
RunResult RunWorldLoop(const Scenario& s, int steps, int warmSteps);
