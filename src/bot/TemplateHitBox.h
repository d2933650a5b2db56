#pragma once
#include "engine/content/ContentDb.h"
#include "engine/core/MathTypes.h"

// The box a car made from a traffic template will be hit by, read from the template itself, so
// that the autopilot can work out where its lanes meet the route before such a car is ever
// made. Only plain templates are read: the box is the first solid, enabled box collider (in the
// order the car's objects are searched) on an object tagged as traffic, with no turned object
// on the way down to it. Anything else (or a template not read yet) gives no box, and the car's
// box is then taken from the car itself once it shows up.
struct TemplateHitBox {
    Vec2 half;    // half extents, scaled as the car will be
    Vec2 centre;  // of the box, in the frame of the car's root (its own turn left out)
    Vec2 offset;  // the collider's offset, scaled as the car will be

    static bool Read(Template t, TemplateHitBox* out);
};
