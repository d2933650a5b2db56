#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// A point on a path, in world units. Kept apart from the engine's vector types so the path
// stays plain math.
struct PathPoint {
    float x, y;
};

// Where a car on a path stands and which way it faces: the unit tangent in the direction of
// travel, and the same as an angle (degrees, counter-clockwise from +x, in (-180, 180]).
struct PathPose {
    PathPoint point;
    float rotation;
    PathPoint direction;
};

// The angle of a direction in degrees, counter-clockwise from +x, in (-180, 180]; (0, 0) gives 0.
// Within a few millionths of a degree of atan2, for a fraction of its cost.
float HeadingDegrees(PathPoint direction);

// Where the last lookup of one mover on a path landed: the next lookup of a mover that drives on
// starts its search there and steps forward instead of searching the whole table.
struct PathCursor {
    std::int32_t sample = 1;
};

// What a distance beyond either end of a path means.
enum class EndOfPathInstruction {
    Loop,     // wrap around: d mod length
    Reverse,  // ping-pong between the ends
    Stop,     // clamp to the ends
};

// A chain of cubic Bezier segments looked up by arc length. The arc-length table is built once
// in the constructor; a lookup is a binary search (or a few steps forward from a cursor) and one
// cubic evaluation, with no allocation, so cars can be placed every physics step.
class BezierPath {
  public:
    BezierPath() = default;
    // points: anchor, control, control, anchor, control, control, anchor, ... (3n + 1 points,
    // n >= 1). closed: one more segment runs from the last anchor back to the first through the
    // two trailing control points (3n points, n >= 2). Throws std::invalid_argument on any other
    // count or on a coordinate that is not finite.
    BezierPath(std::vector<PathPoint> points, bool closed);

    float length() const { return length_; }
    PathPoint GetPointAtDistance(float d,
                                 EndOfPathInstruction e = EndOfPathInstruction::Loop) const;
    // Heading of the path in degrees, counter-clockwise from +x, in (-180, 180].
    float GetRotationAtDistance(float d, EndOfPathInstruction e = EndOfPathInstruction::Loop) const;
    // Unit tangent in the direction of travel.
    PathPoint GetDirectionAtDistance(float d,
                                     EndOfPathInstruction e = EndOfPathInstruction::Loop) const;
    // Point and heading in one lookup, in float: what a car placed every step needs. Read from
    // the arc-length table (points and tangents of its samples, joined by cubic Hermite
    // interpolation over the distance) without evaluating the curve; agrees with the lookups
    // above to far below a pixel and a hundredth of a degree.
    PathPose GetPoseAtDistance(float d, EndOfPathInstruction e = EndOfPathInstruction::Loop,
                               PathCursor* cursor = nullptr) const;

    const std::vector<PathPoint>& points() const { return points_; }
    bool closed() const { return closed_; }
    int segmentCount() const { return segments_; }

  private:
    struct Sample {
        float distance;  // arc length from the start of the path
        float t;         // parameter within the segment
        float dtds;      // 1 / speed of the curve here; 0 where the curve stops
        int32_t segment;
        PathPoint point;      // the curve here
        PathPoint direction;  // its unit tangent here
    };
    struct Param {
        int segment;
        float t;
    };

    // Most lookups lie on the path already.
    float Wrap(float d, EndOfPathInstruction e) const {
        return d >= 0 && d < length_ ? d : WrapOff(d, e);
    }
    float WrapOff(float d, EndOfPathInstruction e) const;
    // Index of the first sample at or beyond d (the table's size beyond its end), from the
    // cursor when it is given.
    std::size_t SpanEnd(float d, PathCursor* cursor) const;
    Param ParamAtDistance(float d, PathCursor* cursor = nullptr) const;
    const PathPoint* SegmentPoints(int segment, PathPoint out[4]) const;
    PathPoint Point(Param p) const;
    PathPoint Direction(Param p) const;

    std::vector<PathPoint> points_;
    std::vector<Sample> table_;
    bool closed_ = false;
    int segments_ = 0;
    float length_ = 0;
};
