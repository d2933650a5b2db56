#pragma once
#include <cstdint>
#include <vector>

#include "engine/paths/BezierPath.h"

// traffic-50: a player driving a closed route of four Bezier paths through ten sensors, 25 cars
// on five looping paths that cross the route, and ten spawners gliding one car each across it,
// recycled from a template whenever it reaches its end trigger. Both sides of the benchmark
// (the engine and the bare Box2D loop) are built from this one description.
struct Scenario {
    static constexpr float kStep = 0.02f;
    static constexpr int kSteps = 30000;
    static constexpr float kPlayerSpeed = 7.5f;
    static constexpr float kPlayerAccel = 0.28f;  // most the speed changes in one step
    static constexpr float kLoopSpeed = 3.4f;
    static constexpr int kCarsPerLoop = 5;
    static constexpr float kGlideSeconds = 2.5f;
    static constexpr float kCarWidth = 1, kCarLength = 2;
    static constexpr float kSensorSize = 2;

    struct Loop {
        float cx, cy;                  // centre; the points are relative to it
        std::vector<PathPoint> local;  // closed: 4 segments, 12 points
    };
    struct Spawner {
        PathPoint from, to;
        float heading;  // degrees, direction of the glide
    };

    std::vector<std::vector<PathPoint>> route;  // 4 open paths of one segment each
    std::vector<Loop> loops;
    std::vector<Spawner> spawners;
    std::vector<PathPoint> sensors;

    static Scenario Make();
};

// What a run observed; both sides must agree on the counts exactly.
struct RunResult {
    int steps = 0;
    double seconds = 0;
    std::int64_t entries = 0;     // the player entering a route sensor
    std::int64_t contacts = 0;    // the player touching a car
    std::int64_t recycles = 0;    // stream cars replaced at their end trigger
    std::size_t allocations = 0;  // heap allocations after the warm-up steps
    std::size_t allocatedBytes = 0;
};

// Where a car on a path stands after moving: the same arithmetic on both sides, so that the
// counts agree to the last contact.
struct Player {
    int path = 0;
    float speed = 0;
    float distance = 0;
    // One step: speed towards its target, distance along the path, onto the next path at the end.
    template <class Length>
    void Advance(Length lengthOf, int paths) {
        speed = speed + Scenario::kPlayerAccel < Scenario::kPlayerSpeed
                    ? speed + Scenario::kPlayerAccel
                    : Scenario::kPlayerSpeed;
        distance += speed * Scenario::kStep;
        if (distance >= lengthOf(path)) {
            path = path + 1 >= paths ? 0 : path + 1;
            distance = 0;
        }
    }
};

// Linear glide of a stream car, clamped at its end point.
inline PathPoint GlidePoint(const Scenario::Spawner& s, float elapsed) {
    float f = elapsed / Scenario::kGlideSeconds;
    if (f > 1) f = 1;
    return {s.from.x + (s.to.x - s.from.x) * f, s.from.y + (s.to.y - s.from.y) * f};
}
