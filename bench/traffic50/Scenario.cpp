#include "Scenario.h"

#include <cmath>

namespace {
// A circle of radius r as four cubic segments, counter-clockwise from +x.
std::vector<PathPoint> Circle(float r) {
    const float k = 0.5522847f * r;
    return {{r, 0},  {r, k},   {k, r},   {0, r},  {-k, r}, {-r, k},
            {-r, 0}, {-r, -k}, {-k, -r}, {0, -r}, {k, -r}, {r, -k}};
}
}  // namespace

Scenario Scenario::Make() {
    Scenario s;
    // A rounded rectangle of 60 x 40: from the middle of each side to the middle of the next.
    s.route = {{{0, -20}, {24, -20}, {30, -14}, {30, 0}},
               {{30, 0}, {30, 14}, {24, 20}, {0, 20}},
               {{0, 20}, {-24, 20}, {-30, 14}, {-30, 0}},
               {{-30, 0}, {-30, -14}, {-24, -20}, {0, -20}}};
    std::vector<BezierPath> paths;
    for (const auto& pts : s.route) paths.emplace_back(pts, false);

    // Loops centred on the route, so each crosses it twice.
    const PathPoint centres[5] = {{-14, -20}, {14, -20}, {30, 4}, {6, 20}, {-30, -3}};
    for (PathPoint c : centres) s.loops.push_back({c.x, c.y, Circle(6)});

    // Ten sensors along the route.
    for (int i = 0; i < 10; ++i) {
        const BezierPath& p = paths[static_cast<size_t>(i % 4)];
        s.sensors.push_back(
            p.GetPointAtDistance(p.length() * (0.2f + 0.25f * static_cast<float>(i / 4))));
    }

    // Ten spawners crossing the route at right angles, nine units out on either side.
    for (int j = 0; j < 10; ++j) {
        const BezierPath& p = paths[static_cast<size_t>(j % 4)];
        float d = p.length() * (0.08f + 0.24f * static_cast<float>(j / 4) + 0.05f * (j % 2));
        PathPoint at = p.GetPointAtDistance(d);
        PathPoint dir = p.GetDirectionAtDistance(d);
        PathPoint n{-dir.y, dir.x};
        float side = j % 2 ? 1.0f : -1.0f;
        Spawner sp;
        sp.from = {at.x + n.x * 9 * side, at.y + n.y * 9 * side};
        sp.to = {at.x - n.x * 9 * side, at.y - n.y * 9 * side};
        sp.heading = std::atan2(sp.to.y - sp.from.y, sp.to.x - sp.from.x) * 57.29578f;
        s.spawners.push_back(sp);
    }
    return s;
}
