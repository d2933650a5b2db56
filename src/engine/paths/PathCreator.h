#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/paths/BezierPath.h"

// A Bezier path laid out in its object's local space (anchor, control, control, anchor, ...).
// Lookups answer in world space, so a path moves with the layout that carries it. The arc-length
// table is built once, when the content is read.
class PathCreator : public Component {
  public:
    float length() const;
    Vec3 GetPointAtDistance(float d, EndOfPathInstruction e = EndOfPathInstruction::Loop) const;
    // Heading of the road at d, in world degrees (0 = towards +x).
    float GetRotationAtDistance(float d, EndOfPathInstruction e = EndOfPathInstruction::Loop) const;
    // World point and heading in one lookup, in float, through the cached world frame of the
    // path's object: the per-step lookup of cars, which keep a cursor of their own on the path.
    // direction, when asked for: the unit vector of that heading, for what looks along the road
    // (no trigonometry needed).
    void GetPoseAtDistance(float d, Vec3& point, float& rotation,
                           EndOfPathInstruction e = EndOfPathInstruction::Loop,
                           PathCursor* cursor = nullptr, Vec2* direction = nullptr) const;
    // The same lookup for a d short of the path's end (d < length()), with one look at the layout
    // for both; false, and nothing written, for a d at or beyond the end: a car that drives its
    // paths one after the other asks this every step.
    bool GetPoseBeforeEnd(float d, Vec3& point, float& rotation, PathCursor* cursor) const;
    const BezierPath& path() const { return path_; }
    void SetPoints(std::vector<Vec2> points, bool closed);

    void Fields(FieldReader& r) override;

  private:
    // The world frame of the path's object, kept until a transform on its chain changes.
    struct Frame {
        float xx = 1, xy = 0, yx = 0, yy = 1, tx = 0, ty = 0, tz = 0;  // world = M * local + t
        float rotation = 0;  // degrees added to the path's heading
        float scale = 1;     // world units per path unit along the road
    };
    struct Local {
        const Transform* transform;
        Vec3 position, scale;
        float rotation;
    };
    static bool Unchanged(const Local& l, const Transform* t);
    static constexpr int kMaxChain = 6;  // deeper chains are recomputed on every lookup
    const Frame& WorldFrame() const;
    void Pose(const Frame& f, float d, Vec3& point, float& rotation, EndOfPathInstruction e,
              PathCursor* cursor, Vec2* direction) const;
    float Scale() const;
    BezierPath path_;
    mutable Frame frame_;
    mutable Local chain_[kMaxChain];
    mutable int chainLength_ = -1;  // -1: no frame cached (or the chain was too deep to keep)
};
