/*
 * Runs the traffic scenario straight on a b2World and reports what the player met, how many stream
 * cars were recycled, the time and the allocations. Each step works out the movers' new poses from
 * their paths or glides, puts their bodies there with SetTransform, then calls world.Step, which
 * moves nothing as there is no gravity or velocity, but finds the contacts. Tags hung on the
 * fixtures tell the listener what touched what. It counts the player's contacts and flags stream
 * cars at their end, which the loop replaces once the step is over.
 */
#include "BareTraffic.h"

#include <box2d/box2d.h>

#include <chrono>

#include "../AllocCounter.h"
#include "engine/core/MathTypes.h"

namespace {

enum class Kind { Player, Traffic, Stream, Sensor, End };
struct Tag {
    Kind kind;
    int index;
};

// Box2D calls this from inside world.Step, while the world is locked and bodies may be neither
// created nor destroyed. A car that has arrived is therefore just flagged in recycle, and Run
// swaps its body afterwards.
struct Listener : b2ContactListener {
    RunResult* out = nullptr;
    std::vector<char>* recycle = nullptr;
    void BeginContact(b2Contact* c) override {
        auto* a = reinterpret_cast<const Tag*>(c->GetFixtureA()->GetUserData().pointer);
        auto* b = reinterpret_cast<const Tag*>(c->GetFixtureB()->GetUserData().pointer);
        // The two fixtures can come in either order, so the player, if there is one, is moved to
        // a. The swap further down does the same for a stream car.
        if (b->kind == Kind::Player) std::swap(a, b);
        if (a->kind == Kind::Player) {
            if (b->kind == Kind::Sensor) ++out->entries;
            if (b->kind == Kind::Traffic || b->kind == Kind::Stream) ++out->contacts;
            return;
        }
        if (b->kind == Kind::Stream) std::swap(a, b);
        // The indexes must agree: a car that touches another lane's end trigger drives on.
        if (a->kind == Kind::Stream && b->kind == Kind::End && a->index == b->index)
            (*recycle)[static_cast<size_t>(a->index)] = 1;
    }
};

b2Body* Box(b2World& world, b2BodyType type, PathPoint at, float angle, float w, float h,
            const Tag* tag) {
    b2BodyDef def;
    def.type = type;
    // The bodies have no velocity and SetTransform does not wake a body, so with sleep allowed
    // they would doze off and their contacts would stop being updated.
    def.allowSleep = false;
    def.position.Set(at.x, at.y);
    def.angle = angle;
    b2Body* body = world.CreateBody(&def);
    b2PolygonShape shape;
    // SetAsBox takes half extents: a width of 1 is passed as 0.5.
    shape.SetAsBox(w / 2, h / 2);
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.isSensor = true;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(tag);
    body->CreateFixture(&fd);
    return body;
}

}  // namespace

RunResult BareTraffic::Run(int steps, int warmSteps) {
    RunResult out;
    const Scenario& s = scenario_;
    std::vector<BezierPath> route, loops;
    for (const auto& pts : s.route) route.emplace_back(pts, false);
    for (const auto& l : s.loops) loops.emplace_back(l.local, true);

    b2World world(b2Vec2(0, 0));
    std::vector<char> recycle(s.spawners.size(), 0);
    Listener listener;
    listener.out = &out;
    listener.recycle = &recycle;
    world.SetContactListener(&listener);

    const Tag playerTag{Kind::Player, 0}, trafficTag{Kind::Traffic, 0}, sensorTag{Kind::Sensor, 0};
    // Both vectors are filled before the first box is made, because fixtures keep pointers to the
    // elements and a later push_back could move them.
    std::vector<Tag> streamTags, endTags;
    for (size_t j = 0; j < s.spawners.size(); ++j) {
        streamTags.push_back({Kind::Stream, static_cast<int>(j)});
        endTags.push_back({Kind::End, static_cast<int>(j)});
    }
    const float cw = Scenario::kCarWidth, cl = Scenario::kCarLength, ss = Scenario::kSensorSize;

    for (PathPoint p : s.sensors) Box(world, b2_staticBody, p, 0, ss, ss, &sensorTag);
    for (size_t j = 0; j < s.spawners.size(); ++j)
        Box(world, b2_staticBody, s.spawners[j].to, 0, ss, ss, &endTags[j]);
    // The starting place has no effect on the counts, as the first pass of the loop moves the body
    // before world.Step runs.
    b2Body* playerBody = Box(world, b2_dynamicBody, {0, -20}, 0, cw, cl, &playerTag);
    Player player;

    struct LoopCar {
        b2Body* body;
        size_t loop;
        float distance;
    };
    std::vector<LoopCar> loopCars;
    for (size_t l = 0; l < loops.size(); ++l)
        for (int i = 0; i < Scenario::kCarsPerLoop; ++i) {
            float d = loops[l].length() * static_cast<float>(i) / Scenario::kCarsPerLoop;
            PathPoint p = loops[l].GetPointAtDistance(d);
            p = {p.x + s.loops[l].cx, p.y + s.loops[l].cy};
            float a = loops[l].GetRotationAtDistance(d) * kDegToRad;
            loopCars.push_back({Box(world, b2_dynamicBody, p, a, cw, cl, &trafficTag), l, d});
        }

    struct StreamCar {
        b2Body* body;
        float elapsed;
    };
    std::vector<StreamCar> stream;
    auto spawn = [&](size_t j) {
        const auto& sp = s.spawners[j];
        return StreamCar{
            Box(world, b2_dynamicBody, sp.from, sp.heading * kDegToRad, cw, cl, &streamTags[j]), 0};
    };
    for (size_t j = 0; j < s.spawners.size(); ++j) stream.push_back(spawn(j));

    std::size_t allocs = 0, bytes = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < steps; ++i) {
        // The counters are read when the warm steps are done, so allocations cover the rest only,
        // while the time covers all the steps.
        if (i == warmSteps) {
            allocs = alloc_counter::Count();
            bytes = alloc_counter::Bytes();
        }
        player.Advance([&](int k) { return route[static_cast<size_t>(k)].length(); },
                       static_cast<int>(route.size()));
        PathPose pp = route[static_cast<size_t>(player.path)].GetPoseAtDistance(player.distance);
        playerBody->SetTransform({pp.point.x, pp.point.y}, pp.rotation * kDegToRad);
        for (LoopCar& c : loopCars) {
            c.distance += Scenario::kLoopSpeed * Scenario::kStep;
            PathPose p = loops[c.loop].GetPoseAtDistance(c.distance);
            c.body->SetTransform({p.point.x + s.loops[c.loop].cx, p.point.y + s.loops[c.loop].cy},
                                 p.rotation * kDegToRad);
        }
        for (size_t j = 0; j < stream.size(); ++j) {
            StreamCar& c = stream[j];
            c.elapsed += Scenario::kStep;
            PathPoint p = GlidePoint(s.spawners[j], c.elapsed);
            c.body->SetTransform({p.x, p.y}, s.spawners[j].heading * kDegToRad);
        }
        world.Step(Scenario::kStep, 1, 1);
        // Entry j of stream, recycle, the tags and the spawners all belong to the same lane, so a
        // replacement must go back into the same place.
        for (size_t j = 0; j < stream.size(); ++j) {
            if (!recycle[j]) continue;
            recycle[j] = 0;
            world.DestroyBody(stream[j].body);
            stream[j] = spawn(j);
            ++out.recycles;
        }
    }
    auto t1 = std::chrono::steady_clock::now();
    if (warmSteps < steps) {
        out.allocations = alloc_counter::Count() - allocs;
        out.allocatedBytes = alloc_counter::Bytes() - bytes;
    }
    out.steps = steps;
    out.seconds = std::chrono::duration<double>(t1 - t0).count();
    return out;
}
