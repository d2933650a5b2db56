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
    const BezierPath& path() const { return path_; }
    void SetPoints(std::vector<Vec2> points, bool closed);

    void Fields(FieldReader& r) override;

  private:
    float Scale() const;
    BezierPath path_;
};
