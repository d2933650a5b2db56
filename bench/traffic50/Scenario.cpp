/*
 * Holds the scenario's fixed layout and the shared motion and timing code for the loops that run
 * it. Scenario::Make lays out the route, loops, spawners and triggers; ChordPath turns points into
 * a table of distances, from which it finds a pose at a given distance. Kinematics keeps one pose
 * per slot, in the order player, path cars, stream cars, triggers, ends, and Move advances only
 * the first three groups. A loop calls Move, looks for contacts itself and calls Respawn for
 * stream cars that have arrived, while TimeSteps drives it and measures.
 */
#include "Scenario.h"

#include <chrono>
#include <cmath>

#include "../AllocCounter.h"

Scenario Scenario::Make() {
    Scenario s;
    // A rounded rectangle of 60 x 40, from side midpoint to side midpoint, both inner control
    // points of each cubic on the corner between them.
    s.route = {{30, 0},   {30, 20},   {30, 20},   {0, 20},    {-30, 20}, {-30, 20}, {-30, 0},
               {-30, -20}, {-30, -20}, {0, -20},   {30, -20}, {30, -20}, {30, 0}};
    // Four loops are centred on the route's side midpoints and the fifth on its third cubic at t =
    // 0.5, where x = (-30 - 90 - 90 + 0) / 8 = -26.25.
    s.loopCentres = {{30, 0}, {0, 20}, {-30, 0}, {0, -20}, {-26.25f, -17.5f}};
    const PathPoint down{0, -1}, up{0, 1}, left{-1, 0}, right{1, 0};
    // Each stream car glides 14 units, here from y = 27 to 13, and crosses the route on its way.
    for (float x : {-16.0f, 8.0f, 20.0f}) s.spawners.push_back({{x, 27}, {x, 13}, down});
    for (float x : {-20.0f, -8.0f, 16.0f}) s.spawners.push_back({{x, -27}, {x, -13}, up});
    for (float y : {-10.0f, 10.0f}) s.spawners.push_back({{37, y}, {23, y}, left});
    for (float y : {-8.0f, 8.0f}) s.spawners.push_back({{-37, y}, {-23, y}, right});
    // All of these lie on the route: two at t = 0.5 of a cubic, the others at t = 0.2 or 0.8. On
    // the first cubic, t = 0.2 gives x = 30 * (1 - 0.008) = 29.76 and y = 20 * (1 - 0.512) = 9.76.
    s.triggers = {{29.76f, 9.76f},    {14.64f, 19.84f},   {26.25f, 17.5f},   {-14.64f, 19.84f},
                  {-29.76f, 9.76f},   {-26.25f, 17.5f},   {-29.76f, -9.76f}, {-14.64f, -19.84f},
                  {14.64f, -19.84f},  {29.76f, -9.76f}};
    return s;
}

std::vector<PathPoint> Scenario::LoopPoints() {
    // The factor is the usual one for drawing a quarter circle with a cubic. The last point
    // repeats the first, so the list reads as four cubics with no special case for closing.
    const float r = kLoopRadius, k = 0.5522847498f * r;
    return {{r, 0},   {r, k},   {k, r},   {0, r},  {-k, r}, {-r, k}, {-r, 0},
            {-r, -k}, {-k, -r}, {0, -r}, {k, -r}, {r, -k}, {r, 0}};
}

namespace {
PathPoint Eval(const PathPoint* p, float t) {
    const float u = 1 - t;
    const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x,
            a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y};
}
}  // namespace

// Needs 3 * m + 1 points for m cubics. The table holds the distance at the end of each chord,
// after a leading 0, so chord i runs from entry i to entry i + 1.
ChordPath::ChordPath(const std::vector<PathPoint>& points) : points_(points) {
    const int cubics = static_cast<int>(points.size() - 1) / 3;
    const int n = Scenario::kChordsPerCubic;
    dist_.reserve(static_cast<size_t>(cubics * n + 1));
    dist_.push_back(0);
    // Summed in double so that rounding errors do not pile up over many short chords.
    double total = 0;
    for (int k = 0; k < cubics; ++k) {
        const PathPoint* p = &points_[static_cast<size_t>(3 * k)];
        PathPoint prev = p[0];
        for (int i = 1; i <= n; ++i) {
            PathPoint q = Eval(p, static_cast<float>(i) / n);
            total += std::hypot(static_cast<double>(q.x) - prev.x, static_cast<double>(q.y) - prev.y);
            dist_.push_back(static_cast<float>(total));
            prev = q;
        }
    }
}

ChordPath::Pose ChordPath::At(float d, int& cursor) const {
    const int last = static_cast<int>(dist_.size()) - 2;  // last chord
    // The search goes on from the chord found last time, which is quick for a car moving forward.
    // A distance before that chord, as after a lap, starts it again from 0.
    int i = d < dist_[static_cast<size_t>(cursor)] ? 0 : cursor;
    while (i < last && dist_[static_cast<size_t>(i + 1)] <= d) ++i;
    cursor = i;
    const float d0 = dist_[static_cast<size_t>(i)], span = dist_[static_cast<size_t>(i + 1)] - d0;
    float f = span > 0 ? (d - d0) / span : 0;
    // A distance beyond the end gives the end point.
    if (f > 1) f = 1;
    const int n = Scenario::kChordsPerCubic;
    // The chord number gives both cubic and parameter. If n were 10, chord 23 with f = 0.5 would
    // be cubic 2 at t = 0.35.
    const float t = (static_cast<float>(i % n) + f) / n;
    const PathPoint* p = &points_[static_cast<size_t>(3 * (i / n))];
    const float u = 1 - t;
    const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, w = t * t * t;
    // Weights of the curve's derivative, which gives the heading. The pose is thus taken from the
    // curve itself; the chords serve only to turn distance into t.
    const float da = 3 * u * u, db = 6 * u * t, dc = 3 * t * t;
    const float dx = da * (p[1].x - p[0].x) + db * (p[2].x - p[1].x) + dc * (p[3].x - p[2].x);
    const float dy = da * (p[1].y - p[0].y) + db * (p[2].y - p[1].y) + dc * (p[3].y - p[2].y);
    const float len = std::sqrt(dx * dx + dy * dy);
    Pose pose;
    pose.x = a * p[0].x + b * p[1].x + c * p[2].x + w * p[3].x;
    pose.y = a * p[0].y + b * p[1].y + c * p[2].y + w * p[3].y;
    pose.c = len > 0 ? dx / len : 1;
    pose.s = len > 0 ? dy / len : 0;
    return pose;
}

Kinematics::Kinematics(const Scenario& s) : loop_(Scenario::LoopPoints()), s_(s) {
    for (size_t k = 0; k + 1 < s.route.size(); k += 3)
        route_.emplace_back(std::vector<PathPoint>(s.route.begin() + static_cast<long>(k),
                                                   s.route.begin() + static_cast<long>(k) + 4));
    poses_[kPlayer] = route_[0].At(0, playerCursor_);
    for (int i = 0; i < kStream - kPathCars; ++i) {
        const int n = i % Scenario::kCarsPerLoop;
        loopDistance_[static_cast<size_t>(i)] =
            loop_.length() * static_cast<float>(n) / Scenario::kCarsPerLoop;
    }
    for (int i = 0; i < kStream - kPathCars; ++i) {
        // Cars are numbered loop by loop: the quotient picks the loop and the remainder the place
        // on it. Every loop shares one path around the origin, and the centre is added afterwards.
        const PathPoint c = s.loopCentres[static_cast<size_t>(i / Scenario::kCarsPerLoop)];
        Pose p = loop_.At(loopDistance_[static_cast<size_t>(i)], loopCursor_[static_cast<size_t>(i)]);
        poses_[static_cast<size_t>(kPathCars + i)] = {p.x + c.x, p.y + c.y, p.c, p.s};
    }
    for (int j = 0; j < kTriggers - kStream; ++j) Respawn(j);
    for (int j = 0; j < kEnds - kTriggers; ++j) {
        const PathPoint t = s.triggers[static_cast<size_t>(j)];
        poses_[static_cast<size_t>(kTriggers + j)] = {t.x, t.y, 1, 0};
    }
    for (int j = 0; j < kCount - kEnds; ++j) {
        const PathPoint t = s.spawners[static_cast<size_t>(j)].to;
        poses_[static_cast<size_t>(kEnds + j)] = {t.x, t.y, 1, 0};
    }
}

// Also sets the heading, which Move leaves alone for stream cars because they glide in a straight
// line.
void Kinematics::Respawn(int j) {
    const Scenario::Spawner& sp = s_.spawners[static_cast<size_t>(j)];
    age_[static_cast<size_t>(j)] = 0;
    poses_[static_cast<size_t>(kStream + j)] = {sp.from.x, sp.from.y, sp.heading.x, sp.heading.y};
}

void Kinematics::Move() {
    AdvancePlayer(speed_, distance_);
    if (distance_ >= route_[static_cast<size_t>(playerCubic_)].length()) {
        playerCubic_ = (playerCubic_ + 1) % static_cast<int>(route_.size());
        // The overshoot is dropped and the search begins at the first chord, since the next cubic
        // has its own table.
        distance_ = 0;
        playerCursor_ = 0;
    }
    poses_[kPlayer] = route_[static_cast<size_t>(playerCubic_)].At(distance_, playerCursor_);

    const float loopLength = loop_.length();
    for (int i = 0; i < kStream - kPathCars; ++i) {
        float& d = loopDistance_[static_cast<size_t>(i)];
        d += Scenario::kLoopSpeed * Scenario::kStep;
        if (d >= loopLength) d -= loopLength;
        const PathPoint c = s_.loopCentres[static_cast<size_t>(i / Scenario::kCarsPerLoop)];
        Pose p = loop_.At(d, loopCursor_[static_cast<size_t>(i)]);
        poses_[static_cast<size_t>(kPathCars + i)] = {p.x + c.x, p.y + c.y, p.c, p.s};
    }

    for (int j = 0; j < kTriggers - kStream; ++j) {
        float& age = age_[static_cast<size_t>(j)];
        age += Scenario::kStep;
        const PathPoint p = GlidePoint(s_.spawners[static_cast<size_t>(j)], age);
        Pose& pose = poses_[static_cast<size_t>(kStream + j)];
        pose.x = p.x;
        pose.y = p.y;
    }
}

// Relies on the slot groups being in ascending order, because each test only checks the upper end
// of its group.
std::uint32_t Kinematics::BitsOf(int slot) {
    return slot == kPlayer    ? Scenario::PLAYER
           : slot < kStream   ? Scenario::PATHCAR
           : slot < kTriggers ? Scenario::STREAM
           : slot < kEnds     ? Scenario::TRIG
                              : Scenario::ENDTRIG;
}

PathPoint Kinematics::HalfSize(int slot) {
    if (slot < kTriggers) return {Scenario::kCarLength / 2, Scenario::kCarWidth / 2};
    return {Scenario::kSensorSize / 2, Scenario::kSensorSize / 2};
}

// Takes the loop as a plain pointer and a function, so one timing routine serves every kind of
// loop. With 1000 steps and 100 warm ones, the time covers all 1000 and the allocations the last
// 900.
RunResult TimeSteps(int steps, int warmSteps, RunResult& out, void (*step)(void*), void* loop) {
    std::size_t allocs = 0, bytes = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i) {
        if (i == warmSteps) {
            allocs = alloc_counter::Count();
            bytes = alloc_counter::Bytes();
        }
        step(loop);
    }
    auto t1 = std::chrono::steady_clock::now();
    // Copied after the last step, so that counts the loop wrote to out during the run are
    // included.
    RunResult r = out;
    if (warmSteps < steps) {
        r.allocations = alloc_counter::Count() - allocs;
        r.allocatedBytes = alloc_counter::Bytes() - bytes;
    }
    r.steps = steps;
    r.seconds = std::chrono::duration<double>(t1 - t0).count();
    return r;
}
