#pragma once
#include <vector>

#include "bot/OrientedBox.h"
#include "engine/core/Object.h"

class PathCreator;

// Where the route and the traffic lanes meet, worked out once per level: for every sample of
// the route (one every kSpacing units of its length) and every lane that passes close by, the
// stretch of the lane where a car on it would touch the player's car standing at that sample
// (with room to spare), and the wider stretch where it would come near. The autopilot then
// tells a hit ahead by where each car will be on its lane, without laying boxes on boxes.
//
// A lane is a straight glide (its parameter: the fraction of the way from start to end, the car
// keeping one heading) or a chain of paths (its parameter: the distance along the chain, the car
// facing along it). A car's shape (its box on the lane) is worked out on first sight; lanes
// whose cars differ get a set of stretches for each shape.
class CrossingMap {
  public:
    static constexpr float kSpacing = 0.1f;      // between route samples
    static constexpr float kLaneSpacing = 0.1f;  // between samples along a lane

    // A car's box on its lane, in the car's own frame, without any room around it.
    struct Shape {
        Vec2 half;
        Vec2 offset;  // of the box's centre from where the lane puts the car
    };
    struct Stretch {
        int lane = 0;
        int shape = 0;
        float touch0 = 1, touch1 = 0;  // touches (with room to spare) in between; empty if 0 > 1
        float near0 = 0, near1 = 0;    // comes within the near distance in between
    };

    // The route, the player's box relative to the route point it stands on, the room kept
    // around every car and how close counts as near.
    void Reset(const std::vector<Ref<PathCreator>>& route, OrientedBox player, float margin,
               float near);
    int AddGlideLane(Vec2 from, Vec2 to, float heading);
    int AddChainLane(const std::vector<Ref<PathCreator>>& chain);
    // The index of this shape on the lane; a new shape gets its stretches first.
    int ShapeOf(int lane, Shape shape);

    int samples() const { return static_cast<int>(stretches_.size()); }
    // The route sample nearest to a position on the route (path index, distance along it).
    int SampleAt(int path, float distance) const { return Wrap(Unwrapped(path, distance)); }
    // The same counted on past the route's end (samples() and on are the start again).
    int Unwrapped(int path, float distance) const {
        if (routeBase_.empty()) return 0;
        const int last = static_cast<int>(routeBase_.size()) - 1;
        const float s = routeBase_[static_cast<size_t>(path < 0 ? 0 : path > last ? last : path)] + distance;
        return static_cast<int>(s / kSpacing + 0.5f);
    }
    // The distance along a path of the route where an unwrapped sample's stretch of it begins.
    float SampleStart(int unwrapped, int path) const {
        const int last = static_cast<int>(routeBase_.size()) - 1;
        return (unwrapped - 0.5f) * kSpacing -
               routeBase_[static_cast<size_t>(path < 0 ? 0 : path > last ? last : path)];
    }
    int Wrap(int unwrapped) const {
        const int n = samples();
        if (n == 0) return 0;
        return unwrapped >= n ? unwrapped % n : unwrapped < 0 ? 0 : unwrapped;
    }
    // The first sample from this one on where a lane's car can touch the car, counted on past
    // the route's end; sample + samples() when there is none.
    int NextBusy(int sample) const {
        if (busyStale_) FindBusy();
        return nextBusy_[static_cast<size_t>(sample)];
    }
    const std::vector<Stretch>& At(int sample) const { return stretches_[static_cast<size_t>(sample)]; }
    // Whether the lane has a stretch at any of `count` samples from `first` on (going round).
    bool LaneWithin(int lane, int first, int count) const;
    // Where a car of this shape stands at u on the lane, with `room` added round its box.
    OrientedBox CarBox(int lane, int shape, float u, float room) const;
    // Distance along a chain lane from its start, to a car at `distance` on its path `path`.
    float ChainDistance(int lane, int path, float distance) const;
    float LaneEnd(int lane) const { return lanes_[static_cast<size_t>(lane)].end; }

  private:
    struct Lane {
        bool glide = true;
        Vec2 from, line;  // glide
        float heading = 0;
        const std::vector<Ref<PathCreator>>* chain = nullptr;
        std::vector<float> base;  // chain: distance to the start of each path
        float end = 1;            // the parameter's end: 1 for a glide, the chain's length
        std::vector<Shape> shapes;
        std::vector<int> spans;   // route samples with a stretch, as first, last pairs
    };
    void Pose(const Lane& lane, float u, Vec2& point, float& heading) const;
    void BuildStretches(int lane, int shape);
    void FindBusy() const;

    struct Point {
        Vec2 p;
    };
    std::vector<Point> route_;  // one a sample
    std::vector<float> routeBase_;
    std::vector<std::vector<Stretch>> stretches_;
    // Worked out again on the first look after stretches were added.
    mutable std::vector<int> nextBusy_;
    mutable bool busyStale_ = false;
    // Route samples in square cells, to find those near a point.
    float cell_ = 2, x0_ = 0, y0_ = 0;
    int cols_ = 0, rows_ = 0;
    std::vector<int> cellFirst_, cellSamples_;
    OrientedBox player_;
    float margin_ = 0, near_ = 0;
    std::vector<Lane> lanes_;
};
