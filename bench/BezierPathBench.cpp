#include <benchmark/benchmark.h>

#include <vector>

#include "engine/paths/BezierPath.h"

namespace {

// A winding six-segment route, about the size of one leg of a level.
BezierPath SixSegmentRoute() {
    std::vector<PathPoint> pts = {{0, 0}};
    float x = 0;
    for (int s = 0; s < 6; ++s) {
        float dir = s % 2 ? -1.0f : 1.0f;
        pts.push_back({x + 3, 4 * dir});
        pts.push_back({x + 7, -4 * dir});
        x += 10;
        pts.push_back({x, 0});
    }
    return BezierPath(pts, false);
}

}  // namespace

// What one car costs per physics step: its position and its heading at a distance.
static void BM_BezierPathPointAndRotation(benchmark::State& state) {
    const BezierPath path = SixSegmentRoute();
    const float step = path.length() / 977.0f;  // walks every part of the table
    float d = 0;
    for (auto _ : state) {
        PathPoint p = path.GetPointAtDistance(d);
        float r = path.GetRotationAtDistance(d);
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(r);
        d += step;
        if (d > path.length()) d -= path.length();
    }
}
BENCHMARK(BM_BezierPathPointAndRotation);

static void BM_BezierPathBuildTable(benchmark::State& state) {
    for (auto _ : state) {
        BezierPath path = SixSegmentRoute();
        benchmark::DoNotOptimize(path.length());
    }
}
BENCHMARK(BM_BezierPathBuildTable);
