#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/paths/BezierPath.h"

// traffic-50: a player driving a closed route of four cubic Beziers through ten sensors, 25 cars
// on five looping circles that cross the route, and ten spawners gliding one car each across it,
// recycled whenever it reaches its end trigger. Every side of the benchmark is built from this
// one description, so their counts must agree exactly.
struct Scenario {
    static constexpr float kStep = 0.02f;
    static constexpr int kSteps = 30000;
    static constexpr float kPlayerSpeed = 7.5f;
    static constexpr float kPlayerAccel = 0.28f;  // most the speed changes in one step
    static constexpr float kLoopRadius = 6;
    static constexpr float kLoopSpeed = 3.4f;
    static constexpr int kCarsPerLoop = 5;
    static constexpr float kGlideSeconds = 2.5f;
    static constexpr float kCarLength = 2, kCarWidth = 1;  // along and across the heading
    static constexpr float kSensorSize = 2;
    static constexpr int kChordsPerCubic = 128;

    // Collider bits: who meets whom.
    enum Bits : std::uint32_t { PLAYER = 1, PATHCAR = 2, TRIG = 4, ENDTRIG = 8, STREAM = 16 };
    static constexpr std::uint32_t MaskOf(std::uint32_t bits) {
        return bits == PLAYER    ? PATHCAR | TRIG | STREAM
               : bits == STREAM  ? PLAYER | ENDTRIG
               : bits == ENDTRIG ? STREAM
                                 : PLAYER;
    }
    static constexpr bool Meet(std::uint32_t a, std::uint32_t b) {
        return (MaskOf(a) & b) != 0 && (MaskOf(b) & a) != 0;
    }

    struct Spawner {
        PathPoint from, to;
        PathPoint heading;  // unit direction of the glide
    };

    std::vector<PathPoint> route;  // closed chain of 4 cubics: 13 points, the last the first
    std::vector<PathPoint> loopCentres;
    std::vector<Spawner> spawners;
    std::vector<PathPoint> triggers;  // route sensors, axis aligned

    static Scenario Make();
    // The 4 quarter cubics of a loop around the origin, from angle 0 anticlockwise: 13 points.
    static std::vector<PathPoint> LoopPoints();
};

// What a run observed; every side must agree on the counts exactly.
struct RunResult {
    int steps = 0;
    double seconds = 0;
    std::int64_t entries = 0;     // the player entering a route sensor
    std::int64_t contacts = 0;    // the player touching a car
    std::int64_t recycles = 0;    // stream cars replaced at their end trigger
    std::size_t allocations = 0;  // heap allocations after the warm-up steps
    std::size_t allocatedBytes = 0;
};

// A chain of cubics looked up by arc length through a table of equal-parameter chords per cubic,
// with a cursor that moves forward from the last lookup. Used by the hand-written loops.
class ChordPath {
  public:
    struct Pose {
        float x, y;  // centre
        float c, s;  // unit heading
    };
    // points: 3n + 1 (anchor, control, control, anchor, ...).
    explicit ChordPath(const std::vector<PathPoint>& points);
    float length() const { return dist_.back(); }
    // d in [0, length]; cursor: the chord of the last lookup on this path.
    Pose At(float d, int& cursor) const;

  private:
    std::vector<PathPoint> points_;
    std::vector<float> dist_;  // arc length at every chord end, 0 first
};

// The cars of the scenario moved by hand, step by step, and where every collider stands: what
// the three hand-written loops share. Slots: the player, the path cars, the stream cars, then
// the route sensors and the end triggers, which never move.
class Kinematics {
  public:
    static constexpr int kPlayer = 0, kPathCars = 1, kStream = 26, kTriggers = 36, kEnds = 46,
                         kCount = 56, kMovers = kTriggers;
    using Pose = ChordPath::Pose;

    explicit Kinematics(const Scenario& s);
    // Moves the player, then the path cars, then the stream cars.
    void Move();
    // A new stream car at the spawn point of spawner j.
    void Respawn(int j);

    const Pose& pose(int slot) const { return poses_[static_cast<std::size_t>(slot)]; }
    static std::uint32_t BitsOf(int slot);
    // Half extents along the heading and across it.
    static PathPoint HalfSize(int slot);

  private:
    std::vector<ChordPath> route_;  // one path per cubic: the player changes cubic at the end
    ChordPath loop_;
    const Scenario& s_;
    std::array<Pose, kCount> poses_{};
    int playerCubic_ = 0, playerCursor_ = 0;
    float speed_ = 0, distance_ = 0;
    std::array<float, kStream - kPathCars> loopDistance_{};
    std::array<int, kStream - kPathCars> loopCursor_{};
    std::array<float, kTriggers - kStream> age_{};
};

// The player's speed and distance along its cubic, one step: the same arithmetic on every side.
inline void AdvancePlayer(float& speed, float& distance) {
    speed = speed + Scenario::kPlayerAccel < Scenario::kPlayerSpeed ? speed + Scenario::kPlayerAccel
                                                                    : Scenario::kPlayerSpeed;
    distance += speed * Scenario::kStep;
}

// Linear glide of a stream car, clamped at its end point.
inline PathPoint GlidePoint(const Scenario::Spawner& s, float age) {
    float f = age / Scenario::kGlideSeconds;
    if (f > 1) f = 1;
    return {s.from.x + (s.to.x - s.from.x) * f, s.from.y + (s.to.y - s.from.y) * f};
}

// The counts of one run: begin events between two colliders (slots a < b), and which stream
// cars reached their own end trigger in this step.
struct Tally {
    RunResult& out;
    std::array<bool, Kinematics::kTriggers - Kinematics::kStream> recycle{};
    void Begin(int a, int b) {
        if (a == Kinematics::kPlayer) {
            ++(b >= Kinematics::kTriggers ? out.entries : out.contacts);
        } else if (b - Kinematics::kEnds == a - Kinematics::kStream) {
            recycle[static_cast<std::size_t>(a - Kinematics::kStream)] = true;
        }
    }
};

// Runs steps steps of a loop, timed by the monotonic clock around the steps only, and counts
// the heap allocations from step warmSteps on.
RunResult TimeSteps(int steps, int warmSteps, RunResult& out, void (*step)(void*), void* loop);
template <class Loop>
RunResult TimeSteps(int steps, int warmSteps, RunResult& out, Loop& loop) {
    return TimeSteps(steps, warmSteps, out, [](void* l) { static_cast<Loop*>(l)->Step(); }, &loop);
}
