/*
 * Compares the player's box at samples along the route with a car's box at steps along a lane, and
 * stores the ranges of the lane parameter where the two meet. Reset has to come first, since it
 * clears the lanes and fills the sample grid that BuildStretches searches. Adding a lane stores
 * only its geometry; ShapeOf runs the box tests when it first sees a shape on that lane. New
 * stretches mark the busy table stale, and FindBusy rebuilds it at the next NextBusy call.
 */
#include "bot/CrossingMap.h"

#include <algorithm>
#include <cmath>

#include "engine/paths/PathCreator.h"

void CrossingMap::Reset(const std::vector<Ref<PathCreator>>& route, OrientedBox player,
                        float margin, float near) {
    player_ = player;
    margin_ = margin;
    near_ = near;
    lanes_.clear();
    route_.clear();
    routeBase_.clear();
    float total = 0;
    for (const auto& p : route) {
        // Pushed before the length is added, so lengths 5 and 3 give bases 0 and 5. A null path
        // adds no length but keeps its entry, which keeps path indices in step with the route.
        routeBase_.push_back(total);
        total += p ? p->length() : 0;
    }
    // A sample every kSpacing along the whole route, each on the path that holds it.
    size_t path = 0;
    for (int i = 0; route.size() && i * kSpacing < total; ++i) {
        float s = i * kSpacing;
        while (path + 1 < route.size() && s >= routeBase_[path + 1]) ++path;
        const PathCreator* p = route[path].get();
        Vec3 q = p ? p->GetPointAtDistance(s - routeBase_[path]) : Vec3{};
        // Holds the centre of the player's box, not the route point. The offset is added unturned
        // because that box keeps its heading.
        route_.push_back({{q.x + player.centre.x, q.y + player.centre.y}});
    }
    stretches_.assign(route_.size(), {});
    busyStale_ = true;

    float lox = 1e30f, loy = 1e30f, hix = -1e30f, hiy = -1e30f;
    for (const Point& q : route_) {
        lox = std::min(lox, q.p.x), loy = std::min(loy, q.p.y);
        hix = std::max(hix, q.p.x), hiy = std::max(hiy, q.p.y);
    }
    cols_ = rows_ = 0;
    cellFirst_.assign(1, 0);
    cellSamples_.clear();
    if (route_.empty()) return;
    x0_ = lox, y0_ = loy;
    // The extra column holds samples lying exactly on the far edge: a width of 4 with cells of 2
    // puts them in column 2, so three columns are needed.
    cols_ = static_cast<int>((hix - lox) / cell_) + 1;
    rows_ = static_cast<int>((hiy - loy) / cell_) + 1;
    std::vector<int> count(static_cast<size_t>(cols_ * rows_), 0);
    auto cellOf = [&](Vec2 p) {
        return static_cast<int>((p.y - y0_) / cell_) * cols_ + static_cast<int>((p.x - x0_) / cell_);
    };
    for (const Point& q : route_) ++count[static_cast<size_t>(cellOf(q.p))];
    cellFirst_.assign(count.size() + 1, 0);
    // Running totals: counts 2, 0, 3 become 0, 2, 2, 5, and cell c owns the entries from
    // cellFirst_[c] up to but not including cellFirst_[c + 1].
    for (size_t c = 0; c < count.size(); ++c) cellFirst_[c + 1] = cellFirst_[c] + count[c];
    cellSamples_.assign(route_.size(), 0);
    // A copy of the cell starts serves as write positions, because cellFirst_ itself must stay
    // unchanged for the lookups.
    std::vector<int> fill(cellFirst_.begin(), cellFirst_.end() - 1);
    for (int i = 0; i < static_cast<int>(route_.size()); ++i)
        cellSamples_[static_cast<size_t>(fill[static_cast<size_t>(cellOf(route_[i].p))]++)] = i;
}

int CrossingMap::AddGlideLane(Vec2 from, Vec2 to, float heading) {
    Lane lane;
    lane.from = from;
    lane.line = to - from;
    lane.heading = heading;
    lanes_.push_back(std::move(lane));
    return static_cast<int>(lanes_.size()) - 1;
}

int CrossingMap::AddChainLane(const std::vector<Ref<PathCreator>>& chain) {
    Lane lane;
    lane.glide = false;
    // Only the address is kept and Pose reads through it later, so the caller's vector must
    // outlive the lane, stay in place and keep its paths.
    lane.chain = &chain;
    lane.end = 0;
    for (const auto& p : chain) {
        lane.base.push_back(lane.end);
        lane.end += p ? p->length() : 0;
    }
    lanes_.push_back(std::move(lane));
    return static_cast<int>(lanes_.size()) - 1;
}

int CrossingMap::ShapeOf(int lane, Shape shape) {
    Lane& l = lanes_[static_cast<size_t>(lane)];
    auto same = [](float a, float b) { return std::abs(a - b) < 1e-3f; };
    for (size_t k = 0; k < l.shapes.size(); ++k) {
        const Shape& s = l.shapes[k];
        if (same(s.half.x, shape.half.x) && same(s.half.y, shape.half.y) &&
            same(s.offset.x, shape.offset.x) && same(s.offset.y, shape.offset.y))
            return static_cast<int>(k);
    }
    // Stored before the build, which reads the shape back from the lane by its index.
    l.shapes.push_back(shape);
    BuildStretches(lane, static_cast<int>(l.shapes.size()) - 1);
    return static_cast<int>(l.shapes.size()) - 1;
}

void CrossingMap::FindBusy() const {
    busyStale_ = false;
    const int n = samples();
    nextBusy_.assign(static_cast<size_t>(n), 0);
    // Twice round, so that a sample near the end finds one near the start.
    int next = -1;
    // The first lap only carries the next busy index into the second. With 10 samples and only
    // sample 2 busy, samples 3 to 9 get 12 and samples 0 to 2 get 2.
    for (int i = 2 * n - 1; i >= 0; --i) {
        for (const Stretch& st : stretches_[static_cast<size_t>(i % n)])
            if (st.touch0 <= st.touch1) next = i;
        if (i < n) nextBusy_[static_cast<size_t>(i)] = next < 0 ? i + n : next;
    }
}

bool CrossingMap::LaneWithin(int lane, int first, int count) const {
    const int n = samples();
    const auto& spans = lanes_[static_cast<size_t>(lane)].spans;
    // Each shape appends its own pairs, so they can overlap and are not sorted across shapes; the
    // scan can't stop early at a pair beyond the window.
    for (size_t k = 0; k + 1 < spans.size(); k += 2) {
        // The window may run past the end of the route and round to its start.
        for (int from : {first, first - n}) {
            // With 100 samples, a window of 10 from 95 is tried as 95 to 104 and as -5 to 4, and
            // the second finds a span at 2 to 3.
            if (spans[k] <= from + count - 1 && spans[k + 1] >= from) return true;
        }
    }
    return false;
}

float CrossingMap::ChainDistance(int lane, int path, float distance) const {
    const Lane& l = lanes_[static_cast<size_t>(lane)];
    if (l.base.empty()) return 0;
    return l.base[static_cast<size_t>(std::clamp(path, 0, static_cast<int>(l.base.size()) - 1))] +
           distance;
}

void CrossingMap::Pose(const Lane& lane, float u, Vec2& point, float& heading) const {
    if (lane.glide) {
        point = lane.from + lane.line * u;
        heading = lane.heading;
        return;
    }
    // Finds the last path starting at or before u. With bases 0, 5 and 8, u = 5 gives index 2 here
    // and path 1 after the step back, so a joint belongs to the path that starts there.
    size_t k = static_cast<size_t>(std::upper_bound(lane.base.begin(), lane.base.end(), u) -
                                   lane.base.begin());
    k = k ? k - 1 : 0;
    const PathCreator* p = (*lane.chain)[k].get();
    Vec3 q;
    heading = 0;
    if (p) p->GetPoseAtDistance(u - lane.base[k], q, heading);
    point = {q.x, q.y};
}

OrientedBox CrossingMap::CarBox(int lane, int shape, float u, float room) const {
    const Lane& l = lanes_[static_cast<size_t>(lane)];
    const Shape& s = l.shapes[static_cast<size_t>(shape)];
    Vec2 p;
    float heading;
    Pose(l, u, p, heading);
    return {p + TurnDegrees(s.offset, heading), {s.half.x + room, s.half.y + room}, heading};
}

void CrossingMap::BuildStretches(int laneIndex, int shape) {
    Lane& lane = lanes_[static_cast<size_t>(laneIndex)];
    if (route_.empty() || lane.end <= 0) return;
    const Shape& s = lane.shapes[static_cast<size_t>(shape)];
    const float length = lane.glide ? std::hypot(lane.line.x, lane.line.y) : lane.end;
    if (length <= 0) return;
    // Makes both kinds of lane step about kLaneSpacing units: a glide 20 long gets du = 0.005, as
    // its parameter is a fraction. The zero length check above protects this division.
    const float du = lane.glide ? kLaneSpacing / length : kLaneSpacing;
    // Both half diagonals plus near_: with centres further apart than this, no points of the two
    // boxes are within near_, so the axis tests can be skipped.
    const float reach = std::hypot(s.half.x + margin_, s.half.y + margin_) +
                        std::hypot(player_.half.x, player_.half.y) + near_;
    // The player's box keeps its heading; a car's turns with its lane. Both boxes' axes are
    // worked out once a lane sample, so each route sample near it costs a few products.
    const Vec2 pu = TurnDegrees({1, 0}, player_.angle), pv{-pu.y, pu.x};
    auto dot = [](Vec2 p, Vec2 q) { return p.x * q.x + p.y * q.y; };
    // Route samples touched so far by this shape, to join the lane's samples into stretches.
    std::vector<int> touchedAt;
    for (int j = 0; j * du <= lane.end; ++j) {
        const float u = j * du;
        const OrientedBox car = CarBox(laneIndex, shape, u, 0);
        const Vec2 cu = TurnDegrees({1, 0}, car.angle), cv{-cu.y, cu.x};
        const Vec2 axes[4] = {pu, pv, cu, cv};
        // How far each box reaches along each axis, without and with the room around the car.
        float mine[4], theirs[4], room[4];
        for (int a = 0; a < 4; ++a) {
            mine[a] = player_.half.x * std::abs(dot(pu, axes[a])) +
                      player_.half.y * std::abs(dot(pv, axes[a]));
            float x = std::abs(dot(cu, axes[a])), y = std::abs(dot(cv, axes[a]));
            theirs[a] = car.half.x * x + car.half.y * y;
            // Same as projecting a box whose half extents are both larger by margin_, since x and
            // y are the shares of the car's two axes along this one.
            room[a] = theirs[a] + margin_ * (x + y);
        }
        const int cx0 = std::max(0, static_cast<int>((car.centre.x - reach - x0_) / cell_));
        const int cx1 = std::min(cols_ - 1, static_cast<int>((car.centre.x + reach - x0_) / cell_));
        const int cy0 = std::max(0, static_cast<int>((car.centre.y - reach - y0_) / cell_));
        const int cy1 = std::min(rows_ - 1, static_cast<int>((car.centre.y + reach - y0_) / cell_));
        if (car.centre.x + reach < x0_ || car.centre.y + reach < y0_) continue;
        for (int cy = cy0; cy <= cy1; ++cy)
            for (int cx = cx0; cx <= cx1; ++cx) {
                const size_t c = static_cast<size_t>(cy * cols_ + cx);
                for (int k = cellFirst_[c]; k < cellFirst_[c + 1]; ++k) {
                    const int i = cellSamples_[static_cast<size_t>(k)];
                    const Vec2 d = car.centre - route_[static_cast<size_t>(i)].p;
                    if (d.x * d.x + d.y * d.y > reach * reach) continue;
                    float gap = -1e9f, roomyGap = -1e9f;
                    for (int a = 0; a < 4; ++a) {
                        float along = std::abs(dot(d, axes[a]));
                        gap = std::max(gap, along - mine[a] - theirs[a]);
                        roomyGap = std::max(roomyGap, along - mine[a] - room[a]);
                    }
                    // Uses the gap without the margin, and only pairs passing it reach the touch
                    // test. So near_ must cover what margin_ adds along an axis, up to about 1.41
                    // times margin_, or touches would be lost.
                    if (gap >= near_) continue;
                    // Extend this sample's stretch of the lane, or start a new one after a gap.
                    auto& list = stretches_[static_cast<size_t>(i)];
                    Stretch* st = nullptr;
                    // A difference of one step continues a stretch and two steps start another;
                    // 1.5 leaves room for rounding. With du = 0.1, a last hit at 0.3 is joined by
                    // 0.4 but not by 0.5.
                    for (Stretch& e : list)
                        if (e.lane == laneIndex && e.shape == shape && u - e.near1 < 1.5f * du) st = &e;
                    if (!st) {
                        list.push_back({laneIndex, shape, 1, 0, u, u});
                        st = &list.back();
                        touchedAt.push_back(i);
                    }
                    st->near1 = u;
                    if (roomyGap < 0) {
                        // The initial 1 and 0 mean no touch yet, so the first touch sets the
                        // start. Later ones move only the end, so lane samples between two touches
                        // count as touching even if they don't.
                        if (st->touch0 > st->touch1) st->touch0 = u;
                        st->touch1 = u;
                    }
                }
            }
    }
    // Each stretch reaches half a lane sample further on both sides, so that a car between two
    // samples is not missed.
    std::sort(touchedAt.begin(), touchedAt.end());
    // A sample is listed once per stretch, so a lane that leaves and returns lists it twice;
    // without this its stretches would be widened twice below.
    touchedAt.erase(std::unique(touchedAt.begin(), touchedAt.end()), touchedAt.end());
    for (int i : touchedAt)
        for (Stretch& e : stretches_[static_cast<size_t>(i)]) {
            if (e.lane != laneIndex || e.shape != shape) continue;
            e.near0 -= du, e.near1 += du;
            // An empty range is left alone, because widening 1 and 0 by a du of 0.5 or more would
            // turn it into a real one.
            if (e.touch0 <= e.touch1) e.touch0 -= du, e.touch1 += du;
        }
    for (size_t k = 0; k < touchedAt.size(); ++k) {
        // Consecutive samples merge into one pair: 4, 5, 6, 9 become 4, 6 and 9, 9.
        if (k == 0 || touchedAt[k] > touchedAt[k - 1] + 1) {
            lane.spans.push_back(touchedAt[k]);
            lane.spans.push_back(touchedAt[k]);
        } else {
            lane.spans.back() = touchedAt[k];
        }
    }
    if (!touchedAt.empty()) busyStale_ = true;
}
