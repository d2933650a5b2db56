#pragma once
#include <cmath>

#include "engine/core/MathTypes.h"

// A 2D affine map p -> (a x + c y + tx, b x + d y + ty): how one object's local space lands on
// the picture. Drawing composes these instead of asking each transform for its parents again.
struct RenderAffine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static RenderAffine Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    // Scale, then rotate (degrees, counter-clockwise), then translate: a transform's local frame.
    static RenderAffine TRS(Vec2 t, float degrees, Vec2 s) {
        float cs = 1, sn = 0;
        if (degrees != 0) {
            cs = std::cos(degrees * kDegToRad);
            sn = std::sin(degrees * kDegToRad);
        }
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
    }
    // The same change applied about a point instead of the origin.
    static RenderAffine About(Vec2 pivot, const RenderAffine& m) {
        return Translate(pivot) * m * Translate({-pivot.x, -pivot.y});
    }
    // (this * o)(p) = this(o(p)).
    RenderAffine operator*(const RenderAffine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    bool IsIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
    // Length of the unit y vector after the map: how big one local unit of height comes out.
    float ScaleY() const { return std::hypot(c, d); }
};
