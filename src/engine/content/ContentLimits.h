#pragma once

// The bounds of what content may say, in one place. Past them a value is a typing slip, and
// some would break the game: Box2D asserts on shapes and bodies far out or non-finite, and a
// file nested thousands deep would overflow the stack of any recursive reader.
struct ContentLimits {
    // Every number of a float field, vector or colour, object positions included: world units,
    // canvas units, pixels, seconds. The map is a few hundred units across.
    static constexpr double kMaxMagnitude = 1e5;
    // An object's rotation, in degrees (ten full turns either way).
    static constexpr double kMaxRotation = 3600;
    // Each axis of an object's scale. Scales multiply down the hierarchy.
    static constexpr double kMaxScale = 1e3;
    // Arrays and objects inside each other in one file (ours go 12 deep).
    static constexpr int kMaxJsonDepth = 64;
    // Objects inside objects through "children" (ours go 6 deep).
    static constexpr int kMaxObjectDepth = 24;
    // The only content format version this game reads.
    static constexpr int kVersion = 1;
};
