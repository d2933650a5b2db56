#pragma once
#include "engine/core/MathTypes.h"

// A box turned about its centre: as much of a car's body as the autopilot needs.
struct OrientedBox {
    Vec2 centre;
    Vec2 half;        // half extents along the box's own axes
    float angle = 0;  // degrees, counter-clockwise

    // Gap between two boxes along the axis that separates them most (negative: they overlap).
    static float Gap(const OrientedBox& a, const OrientedBox& b);
};

// v turned counter-clockwise by `degrees`.
Vec2 TurnDegrees(Vec2 v, float degrees);
