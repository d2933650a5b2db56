/*
 * Answers point queries in the strip's own coordinates. The constructor copies the triangles of
 * the chosen layers, takes their bounds and files each triangle's index under the cells its
 * bounding box overlaps; a query then tests only the triangles listed in its point's cell. Since
 * the triangles are copied, a cover does not follow a strip rebuilt later.
 */
#pragma once
// Which points the triangles of a road strip cover: a grid of cells over the strip, each listing
// the triangles whose bounds touch it, so a whole level can be sampled quickly.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/render/RoadStrip.h"

// Positive when a, b, c turn counterclockwise with y up, negative when clockwise: (0,0), (1,0),
// (0,1) gives 0.5.
inline float SignedArea(Vec2 a, Vec2 b, Vec2 c) {
    return ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
}

class RoadCover {
  public:
    RoadCover(const RoadStrip& strip, std::initializer_list<RoadStrip::Layer> layers,
              float cell = 0.5f)
        : cell_(cell) {
        const auto& p = strip.positions();
        const auto& idx = strip.indices();
        lo_ = {1e30f, 1e30f};
        Vec2 hi{-1e30f, -1e30f};
        for (RoadStrip::Layer l : layers) {
            RoadStrip::Range r = strip.layer(l);
            for (int i = r.first; i < r.first + r.count; i += 3) {
                tris_.push_back({p[idx[i]], p[idx[i + 1]], p[idx[i + 2]]});
                for (int k = 0; k < 3; ++k) {
                    Vec2 q = p[idx[i + k]];
                    lo_ = {std::min(lo_.x, q.x), std::min(lo_.y, q.y)};
                    hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
                }
            }
        }
        if (tris_.empty()) return;
        // The extra cell holds points on the far edge: a width of 2 in cells of 0.5 needs index 4,
        // so five columns.
        w_ = static_cast<int>((hi.x - lo_.x) / cell_) + 1;
        h_ = static_cast<int>((hi.y - lo_.y) / cell_) + 1;
        cells_.resize(static_cast<size_t>(w_ * h_));
        for (int t = 0; t < static_cast<int>(tris_.size()); ++t) {
            const Tri& tr = tris_[t];
            Vec2 a{std::min({tr.a.x, tr.b.x, tr.c.x}), std::min({tr.a.y, tr.b.y, tr.c.y})};
            Vec2 b{std::max({tr.a.x, tr.b.x, tr.c.x}), std::max({tr.a.y, tr.b.y, tr.c.y})};
            for (int y = Cell(a.y - lo_.y, h_); y <= Cell(b.y - lo_.y, h_); ++y)
                for (int x = Cell(a.x - lo_.x, w_); x <= Cell(b.x - lo_.x, w_); ++x)
                    cells_[static_cast<size_t>(y * w_ + x)].push_back(t);
        }
    }

    int triangleCount() const { return static_cast<int>(tris_.size()); }

    // Inside or on the edge of some triangle with area (empty ones cover nothing).
    bool Contains(Vec2 p) const {
        if (tris_.empty()) return false;
        // A plain cast would round -0.6 to column 0; floor gives -1, which the range check
        // rejects.
        int x = static_cast<int>(std::floor((p.x - lo_.x) / cell_));
        int y = static_cast<int>(std::floor((p.y - lo_.y) / cell_));
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return false;
        for (int t : cells_[static_cast<size_t>(y * w_ + x)]) {
            const Tri& tr = tris_[t];
            float area = SignedArea(tr.a, tr.b, tr.c);
            // With all corners at one spot every edge area is 0, so any point in the cell would
            // pass the test below.
            if (std::fabs(area) < 1e-9f) continue;
            float s = area > 0 ? 1.0f : -1.0f;
            // The slack is an area, not a distance: along an edge of length 1 it admits points up
            // to 0.000002 outside.
            constexpr float kEdge = -1e-6f;
            if (s * SignedArea(tr.a, tr.b, p) >= kEdge && s * SignedArea(tr.b, tr.c, p) >= kEdge &&
                s * SignedArea(tr.c, tr.a, p) >= kEdge)
                return true;
        }
        return false;
    }

  private:
    struct Tri {
        Vec2 a, b, c;
    };
    // Clamping keeps rounding at the bounds from indexing outside the grid; n must be at least 1.
    int Cell(float v, int n) const {
        return std::clamp(static_cast<int>(std::floor(v / cell_)), 0, n - 1);
    }
    float cell_;
    Vec2 lo_;
    int w_ = 0, h_ = 0;
    std::vector<Tri> tris_;
    std::vector<std::vector<int>> cells_;
};
