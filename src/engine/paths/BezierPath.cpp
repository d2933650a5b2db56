#include "engine/paths/BezierPath.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

struct P2 {
    double x, y;
};

P2 Eval(const PathPoint* p, double t) {
    double u = 1 - t;
    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x,
            a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y};
}

P2 Derivative(const PathPoint* p, double t) {
    double u = 1 - t;
    double a = 3 * u * u, b = 6 * u * t, c = 3 * t * t;
    return {a * (p[1].x - p[0].x) + b * (p[2].x - p[1].x) + c * (p[3].x - p[2].x),
            a * (p[1].y - p[0].y) + b * (p[2].y - p[1].y) + c * (p[3].y - p[2].y)};
}

// Plain sqrt, not hypot: route coordinates are far from overflow and hypot costs several times
// as much in the per-step lookup.
double Norm(P2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

double Speed(const PathPoint* p, double t) {
    return Norm(Derivative(p, t));
}

// Arc length of one segment between t0 and t1 by 5-point Gauss-Legendre quadrature; over the
// short spans of the table this is exact to far below float precision.
double SpanLength(const PathPoint* p, double t0, double t1) {
    static constexpr double kX[5] = {0.0, -0.5384693101056831, 0.5384693101056831,
                                     -0.9061798459386640, 0.9061798459386640};
    static constexpr double kW[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                     0.2369268850561891, 0.2369268850561891};
    double half = 0.5 * (t1 - t0), mid = 0.5 * (t0 + t1);
    double sum = 0;
    for (int i = 0; i < 5; ++i) sum += kW[i] * Speed(p, mid + half * kX[i]);
    return sum * half;
}

// The same with 3 points, for the correction inside one table span at lookup time.
double PartialSpanLength(const PathPoint* p, double t0, double t1) {
    static constexpr double kX = 0.7745966692414834;
    static constexpr double kW0 = 0.8888888888888889, kW1 = 0.5555555555555556;
    double half = 0.5 * (t1 - t0), mid = 0.5 * (t0 + t1);
    return half *
           (kW0 * Speed(p, mid) + kW1 * (Speed(p, mid - half * kX) + Speed(p, mid + half * kX)));
}

double Distance(PathPoint a, PathPoint b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

}  // namespace

BezierPath::BezierPath(std::vector<PathPoint> points, bool closed)
    : points_(std::move(points)), closed_(closed) {
    const size_t n = points_.size();
    if (n < 4) {
        throw std::invalid_argument(
            "Bezier path needs at least 4 points (anchor, two controls, "
            "anchor), got " +
            std::to_string(n));
    }
    if (closed ? n % 3 != 0 : n % 3 != 1) {
        throw std::invalid_argument(
            std::string("Bezier path has ") + std::to_string(n) + " points; a " +
            (closed ? "closed path needs a multiple of 3" : "open path needs 3n + 1"));
    }
    for (size_t i = 0; i < n; ++i) {
        if (!std::isfinite(points_[i].x) || !std::isfinite(points_[i].y)) {
            throw std::invalid_argument("Bezier path point " + std::to_string(i) +
                                        " is not a finite number");
        }
    }
    segments_ = static_cast<int>(closed ? n / 3 : (n - 1) / 3);

    // Longer segments get more samples so that the spacing of the table stays even; a few
    // dozen per segment keep the distance-to-parameter error far below a pixel.
    std::vector<double> hull(segments_);
    double hullSum = 0;
    for (int s = 0; s < segments_; ++s) {
        PathPoint q[4];
        const PathPoint* p = SegmentPoints(s, q);
        hull[s] = Distance(p[0], p[1]) + Distance(p[1], p[2]) + Distance(p[2], p[3]);
        hullSum += hull[s];
    }
    const double meanHull = hullSum / segments_;
    std::vector<int> counts(segments_);
    size_t total = 1;
    for (int s = 0; s < segments_; ++s) {
        double share = meanHull > 0 ? hull[s] / meanHull : 1.0;
        counts[s] = std::clamp(static_cast<int>(std::ceil(32.0 * share)), 32, 64);
        total += counts[s];
    }

    // Each segment opens with its own t = 0 sample (at the same distance as the previous
    // segment's t = 1), so that every span of the table lies inside one segment.
    table_.reserve(total + segments_);
    double cumulative = 0;
    for (int s = 0; s < segments_; ++s) {
        PathPoint q[4];
        const PathPoint* p = SegmentPoints(s, q);
        for (int i = 0; i <= counts[s]; ++i) {
            double t = static_cast<double>(i) / counts[s];
            if (i > 0) cumulative += SpanLength(p, static_cast<double>(i - 1) / counts[s], t);
            double v = Speed(p, t);
            const Param at{s, static_cast<float>(t)};
            table_.push_back({static_cast<float>(cumulative), static_cast<float>(t),
                              v > 1e-9 ? static_cast<float>(1.0 / v) : 0.0f, s, Point(at),
                              Direction(at)});
        }
    }
    length_ = static_cast<float>(cumulative);
}

const PathPoint* BezierPath::SegmentPoints(int segment, PathPoint out[4]) const {
    const size_t first = static_cast<size_t>(segment) * 3;
    if (first + 3 < points_.size()) return &points_[first];
    // The closing segment wraps around to the first anchor.
    out[0] = points_[first];
    out[1] = points_[first + 1];
    out[2] = points_[first + 2];
    out[3] = points_[0];
    return out;
}

float BezierPath::WrapOff(float d, EndOfPathInstruction e) const {
    const float len = length_;
    if (!(len > 0) || !std::isfinite(d)) return 0;
    switch (e) {
        case EndOfPathInstruction::Stop:
            return std::clamp(d, 0.0f, len);
        case EndOfPathInstruction::Reverse: {
            float r = std::fmod(d, 2 * len);
            if (r < 0) r += 2 * len;
            return r > len ? 2 * len - r : r;
        }
        case EndOfPathInstruction::Loop:
            break;
    }
    float r = std::fmod(d, len);
    if (r < 0) r += len;
    // -tiny + len rounds to len: that is the start again.
    return r >= len ? 0.0f : r;
}

std::size_t BezierPath::SpanEnd(float d, PathCursor* cursor) const {
    // From a cursor a car that moved on by less than a few samples is found by stepping forward.
    const auto n = static_cast<std::int32_t>(table_.size());
    std::int32_t found = -1;
    if (cursor) {
        constexpr std::int32_t kSteps = 4;
        std::int32_t i = cursor->sample;
        if (i >= 1 && i < n && table_[static_cast<size_t>(i - 1)].distance < d) {
            for (std::int32_t k = 0; k < kSteps && i < n; ++k, ++i) {
                if (table_[static_cast<size_t>(i)].distance >= d) {
                    found = i;
                    break;
                }
            }
        }
    }
    if (found < 0)
        found = static_cast<std::int32_t>(
            std::lower_bound(table_.begin() + 1, table_.end(), d,
                             [](const Sample& s, float v) { return s.distance < v; }) -
            table_.begin());
    if (cursor) cursor->sample = found;
    return static_cast<std::size_t>(found);
}

BezierPath::Param BezierPath::ParamAtDistance(float d, PathCursor* cursor) const {
    if (table_.size() < 2) return {0, 0};
    // First sample at or beyond d; the span before it contains d.
    const auto it = table_.begin() + static_cast<std::ptrdiff_t>(SpanEnd(d, cursor));
    if (it == table_.end()) return {table_.back().segment, 1.0f};
    const Sample& a = *(it - 1);
    const Sample& b = *it;
    const float span = b.distance - a.distance;
    if (!(span > 0)) return {b.segment, b.t};
    const float u = (d - a.distance) / span;
    const float dt = b.t - a.t;

    // A straight-line guess of t would be off where the curve speeds up or slows down within
    // the span, and a car would surge at every sample. Hermite interpolation of t over the
    // distance, with the slopes dt/ds stored at both ends, is exact to float precision where
    // the speed changes smoothly.
    const float ma = a.dtds * span, mb = b.dtds * span;
    if (a.dtds > 0 && b.dtds > 0 && ma < 4 * mb && mb < 4 * ma) {
        const float u2 = u * u, u3 = u2 * u;
        float t = (2 * u3 - 3 * u2 + 1) * a.t + (u3 - 2 * u2 + u) * ma + (3 * u2 - 2 * u3) * b.t +
                  (u3 - u2) * mb;
        return {b.segment, std::clamp(t, a.t, b.t)};
    }
    // Near a stop of the curve (a control point on its anchor) the slope blows up; there the
    // parameter is solved for on the true arc length, by Newton steps kept inside a bracket.
    PathPoint q[4];
    const PathPoint* s = SegmentPoints(b.segment, q);
    const double want = static_cast<double>(u) * span;
    double lo = a.t, hi = b.t;
    double t = lo + static_cast<double>(dt) * u;
    for (int i = 0; i < 12; ++i) {
        const double f = PartialSpanLength(s, a.t, t) - want;
        if (std::abs(f) <= 1e-7 * span) break;
        (f > 0 ? hi : lo) = t;
        const double v = Speed(s, t);
        double next = v > 1e-12 ? t - f / v : lo;
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        t = next;
    }
    return {b.segment, static_cast<float>(t)};
}

PathPoint BezierPath::Point(Param p) const {
    PathPoint q[4];
    P2 v = Eval(SegmentPoints(p.segment, q), p.t);
    return {static_cast<float>(v.x), static_cast<float>(v.y)};
}

PathPoint BezierPath::Direction(Param p) const {
    PathPoint q[4];
    const PathPoint* s = SegmentPoints(p.segment, q);
    P2 v = Derivative(s, p.t);
    double len = Norm(v);
    if (len < 1e-9) {
        // A control point sitting on its anchor stops the curve for an instant; the direction
        // of travel there is that of a step along the curve.
        double t0 = std::max(0.0, p.t - 1e-3), t1 = std::min(1.0, p.t + 1e-3);
        P2 a = Eval(s, t0), b = Eval(s, t1);
        v = {b.x - a.x, b.y - a.y};
        len = Norm(v);
        if (len < 1e-12) {
            v = {s[3].x - s[0].x, s[3].y - s[0].y};
            len = Norm(v);
            if (len < 1e-12) return {1.0f, 0.0f};
        }
    }
    return {static_cast<float>(v.x / len), static_cast<float>(v.y / len)};
}

PathPoint BezierPath::GetPointAtDistance(float d, EndOfPathInstruction e) const {
    if (points_.empty()) return {0, 0};
    return Point(ParamAtDistance(Wrap(d, e)));
}

PathPoint BezierPath::GetDirectionAtDistance(float d, EndOfPathInstruction e) const {
    if (points_.empty()) return {1, 0};
    return Direction(ParamAtDistance(Wrap(d, e)));
}

float HeadingDegrees(PathPoint v) {
    // atan on [0, 1] after folding into the first octant: a least-squares fit in z^2, within
    // 5e-8 radians.
    const float ax = std::abs(v.x), ay = std::abs(v.y);
    const float hi = std::max(ax, ay), lo = std::min(ax, ay);
    if (!(hi > 0)) return 0;
    const float z = lo / hi, z2 = z * z;
    const float p =
        0.999999437f +
        z2 * (-0.333301084f +
              z2 * (0.199485273f +
                    z2 * (-0.139158886f +
                          z2 * (0.0965646527f +
                                z2 * (-0.0560658816f + z2 * (0.0219483967f - z2 * 0.00407378142f))))));
    float a = z * p;
    if (ay > ax) a = 1.57079633f - a;
    if (v.x < 0) a = 3.14159265f - a;
    float deg = a * 57.2957795f;
    // A negative zero y along -x is 180, as everywhere else: the range is (-180, 180].
    if (v.y < 0 && deg < 180.0f) deg = -deg;
    return deg;
}

float BezierPath::GetRotationAtDistance(float d, EndOfPathInstruction e) const {
    PathPoint dir = GetDirectionAtDistance(d, e);
    float deg = std::atan2(dir.y, dir.x) * 57.2957795f;
    // atan2 gives -180 for a heading along -x with a negative zero y; the range is (-180, 180].
    if (deg <= -180.0f || deg > 180.0f) deg = 180.0f;
    return deg;
}

PathPose BezierPath::GetPoseAtDistance(float d, EndOfPathInstruction e, PathCursor* cursor) const {
    if (points_.empty() || table_.size() < 2) return {{0, 0}, 0, {1, 0}};
    d = Wrap(d, e);
    const std::size_t end = SpanEnd(d, cursor);
    PathPose pose;
    if (end >= table_.size()) {
        pose.point = table_.back().point;
        pose.direction = table_.back().direction;
    } else {
        // Cubic Hermite over the span, by distance: the samples' points, and their unit
        // tangents as the slopes.
        const Sample& a = table_[end - 1];
        const Sample& b = table_[end];
        const float span = b.distance - a.distance;
        const float u = span > 0 ? std::clamp((d - a.distance) / span, 0.0f, 1.0f) : 1.0f;
        const float u2 = u * u, u3 = u2 * u;
        const float h00 = 2 * u3 - 3 * u2 + 1, h01 = 1 - h00;
        const float h10 = (u3 - 2 * u2 + u) * span, h11 = (u3 - u2) * span;
        pose.point = {
            h00 * a.point.x + h01 * b.point.x + h10 * a.direction.x + h11 * b.direction.x,
            h00 * a.point.y + h01 * b.point.y + h10 * a.direction.y + h11 * b.direction.y};
        // The slope of the same curve, made a unit vector.
        const float g0 = span > 0 ? 6 * (u2 - u) / span : 0.0f;
        const float g10 = 3 * u2 - 4 * u + 1, g11 = 3 * u2 - 2 * u;
        PathPoint t{g0 * (a.point.x - b.point.x) + g10 * a.direction.x + g11 * b.direction.x,
                    g0 * (a.point.y - b.point.y) + g10 * a.direction.y + g11 * b.direction.y};
        const float len = std::sqrt(t.x * t.x + t.y * t.y);
        // Where the tangent turns right round within a span (a cusp) the nearer sample's holds.
        pose.direction =
            len > 1e-6f ? PathPoint{t.x / len, t.y / len} : (u < 0.5f ? a.direction : b.direction);
    }
    pose.rotation = HeadingDegrees(pose.direction);
    return pose;
}
