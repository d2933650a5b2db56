#include "engine/paths/PathCreator.h"

#include <cmath>
#include <stdexcept>

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

REGISTER_COMPONENT(PathCreator);

void PathCreator::SetPoints(std::vector<Vec2> points, bool closed) {
    std::vector<PathPoint> pts;
    pts.reserve(points.size());
    for (Vec2 p : points) pts.push_back({p.x, p.y});
    path_ = BezierPath(std::move(pts), closed);
}

void PathCreator::Fields(FieldReader& r) {
    std::vector<Vec2> points;
    bool closed = false;
    r.Field("points", points);
    r.Field("closed", closed);
    try {
        SetPoints(std::move(points), closed);
    } catch (const std::invalid_argument& e) {
        r.Fail(r.pointer() + "/points", std::string("expected a Bezier path: ") + e.what());
    }
}

float PathCreator::Scale() const {
    float s = std::abs(gameObject()->transform().lossyScale().x);
    return s > 0 ? s : 1.0f;
}

float PathCreator::length() const {
    return path_.length() * Scale();
}

Vec3 PathCreator::GetPointAtDistance(float d, EndOfPathInstruction e) const {
    PathPoint p = path_.GetPointAtDistance(d / Scale(), e);
    return gameObject()->transform().TransformPoint({p.x, p.y, 0});
}

float PathCreator::GetRotationAtDistance(float d, EndOfPathInstruction e) const {
    return path_.GetRotationAtDistance(d / Scale(), e) + gameObject()->transform().rotation();
}
