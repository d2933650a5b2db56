#pragma once
#include <cstddef>
#include <cstdint>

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
    // Elements of one array and bytes of one string field: our longest array has 50 elements,
    // our longest string 141 bytes. A route of a million points took gigabytes to draw.
    static constexpr size_t kMaxArrayLength = 4096;
    static constexpr size_t kMaxStringBytes = 4096;
    // Objects of one scene or template, all levels of children counted.
    static constexpr int kMaxObjects = 8192;
    // One content file, and one sprite file (ours are a few kilobytes).
    static constexpr std::uintmax_t kMaxFileBytes = 8u << 20;
    static constexpr std::uintmax_t kMaxSpriteBytes = 1u << 20;
    // A camera's half height in world units: below it one unit fills thousands of pixels and a
    // sprite is rasterised huge; above it the map shrinks to dots.
    static constexpr double kMinCameraSize = 0.5;
    static constexpr double kMaxCameraSize = 500;
    // A text's font size: in canvas units on the UI (the picture is 1280 high), in world units
    // before the object's scale in the world (ours: 120 at a scale of 0.004).
    static constexpr double kMinFontSize = 1;
    static constexpr double kMinWorldFontSize = 0.001;
    static constexpr double kMaxFontSize = 400;
    // The only content format version this game reads.
    static constexpr int kVersion = 1;
};
