/*
 * Places things in world space along a Bezier path that is stored in its object's local units.
 * Distances come in as world units, are divided by the object's scale for the arc-length lookup,
 * and the result is carried back out through the object's transform. The single-value lookups ask
 * the transform each time, while the pose lookups share a cached world frame that is checked
 * against the whole parent chain before use. The mutable cache is written inside const lookups, so
 * even a read changes the object.
 */
#include "engine/paths/PathCreator.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

REGISTER_COMPONENT(PathCreator);

// The new path is fully built before it is assigned, so when the constructor throws on a bad point
// count the old path stays. The cached frame needs no reset, since it depends on transforms and
// not on points.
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
    // An empty list ends up here too, because a path needs at least four points.
    try {
        SetPoints(std::move(points), closed);
    } catch (const std::invalid_argument& e) {
        r.Fail(r.pointer() + "/points", std::string("expected a Bezier path: ") + e.what());
    }
}

// World units per path unit, taken from x alone, so the path is assumed to be scaled evenly. A
// zero scale counts as 1 because callers divide by the result. At scale 2 a path of length 10 is
// 20 long in the world, and d = 6 looks up 3.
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

namespace {
// Bit for bit: what the frame was made from is either all there or it is made again.
inline std::uint32_t Bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
inline std::uint32_t Diff(Vec3 a, Vec3 b) {
    return (Bits(a.x) ^ Bits(b.x)) | (Bits(a.y) ^ Bits(b.y)) | (Bits(a.z) ^ Bits(b.z));
}
}  // namespace

bool PathCreator::Unchanged(const Local& l, const Transform* t) {
    return l.transform == t && (Diff(l.position, t->localPosition) | Diff(l.scale, t->localScale) |
                                (Bits(l.rotation) ^ Bits(t->localRotation))) == 0;
}

const PathCreator::Frame& PathCreator::WorldFrame() const {
    // Still valid while every transform from the object up to the root is as it was.
    const Transform* t = &gameObject()->transform();
    if (chainLength_ > 0) {
        const Transform* p = t;
        int n = 0;
        while (p && n < chainLength_ && Unchanged(chain_[n], p)) {
            p = p->parent();
            ++n;
        }
        // Both tests matter: the walk must have reached the root and used up the stored chain, so
        // an object given a new parent or detached from one also rebuilds the frame.
        if (!p && n == chainLength_) return frame_;
    }

    // Compose from the root down: world = parent * (translate * rotate * scale).
    Frame f;
    const Transform* order[64];
    int depth = 0;
    for (const Transform* p = t; p && depth < 64; p = p->parent()) order[depth++] = p;
    for (int i = depth - 1; i >= 0; --i) {
        const Transform* p = order[i];
        float c = 1, s = 0;
        if (p->localRotation != 0) {
            c = std::cos(p->localRotation * kDegToRad);
            s = std::sin(p->localRotation * kDegToRad);
        }
        // Local linear part: rotate * scale.
        const float lxx = c * p->localScale.x, lxy = -s * p->localScale.y;
        const float lyx = s * p->localScale.x, lyy = c * p->localScale.y;
        // Built apart from f because every line still reads the parent's old values. With a parent
        // at x = 5 scaled by 2 and a child at x = 3, tx becomes 2 * 3 + 5 = 11.
        Frame g;
        g.xx = f.xx * lxx + f.xy * lyx;
        g.xy = f.xx * lxy + f.xy * lyy;
        g.yx = f.yx * lxx + f.yy * lyx;
        g.yy = f.yx * lxy + f.yy * lyy;
        g.tx = f.xx * p->localPosition.x + f.xy * p->localPosition.y + f.tx;
        g.ty = f.yx * p->localPosition.x + f.yy * p->localPosition.y + f.ty;
        g.tz = f.tz + p->localPosition.z;
        g.rotation = f.rotation + p->localRotation;
        f = g;
    }
    f.scale = Scale();
    frame_ = f;
    chainLength_ = depth <= kMaxChain ? depth : -1;
    for (int i = 0; i < depth && i < kMaxChain; ++i)
        chain_[i] = {order[i], order[i]->localPosition, order[i]->localScale,
                     order[i]->localRotation};
    return frame_;
}

bool PathCreator::GetPoseBeforeEnd(float d, Vec3& point, float& rotation,
                                   PathCursor* cursor) const {
    const Frame& f = WorldFrame();
    // The same product as length(), but with the scale already held in the frame.
    if (d >= path_.length() * f.scale) return false;
    Pose(f, d, point, rotation, EndOfPathInstruction::Loop, cursor, nullptr);
    return true;
}

void PathCreator::GetPoseAtDistance(float d, Vec3& point, float& rotation, EndOfPathInstruction e,
                                    PathCursor* cursor, Vec2* direction) const {
    Pose(WorldFrame(), d, point, rotation, e, cursor, direction);
}

void PathCreator::Pose(const Frame& f, float d, Vec3& point, float& rotation,
                       EndOfPathInstruction e, PathCursor* cursor, Vec2* direction) const {
    PathPose pose = path_.GetPoseAtDistance(f.scale == 1 ? d : d / f.scale, e, cursor);
    point = {f.xx * pose.point.x + f.xy * pose.point.y + f.tx,
             f.yx * pose.point.x + f.yy * pose.point.y + f.ty, f.tz};
    rotation = pose.rotation + f.rotation;
    if (!direction) return;
    const PathPoint u = pose.direction;
    // Directions take the linear part without the translation, and are normalised again because
    // scale stretches them.
    const Vec2 w{f.xx * u.x + f.xy * u.y, f.yx * u.x + f.yy * u.y};
    const float len = std::sqrt(w.x * w.x + w.y * w.y);
    *direction = len > 0 ? Vec2{w.x / len, w.y / len} : Vec2{1, 0};
}
