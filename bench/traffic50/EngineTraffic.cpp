/*
 * Runs the traffic scenario on the engine, with one scene object for each car, sensor, end trigger
 * and spawner. RunEngine builds the scene, prewarms the stream car template and runs one frame of
 * zero length so that the spawners release their first cars, then times the steps. In each step
 * the drivers' FixedUpdate moves the cars, and the engine's trigger and collision callbacks add to
 * one shared Counts. A stream car and its spawner call each other: the car reports its arrival,
 * and the spawner destroys it and makes the next.
 */
#include "EngineTraffic.h"

#include <chrono>
#include <cmath>

#include "engine/content/ContentDb.h"
#include "engine/content/Instantiate.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/loop/Engine.h"
#include "engine/paths/PathCreator.h"
#include "engine/physics/Collider2D.h"

namespace {

// Lives in RunEngine and is shared by pointer with the player and the spawners; it is copied to
// the result after the last step.
struct Counts {
    std::int64_t entries = 0, contacts = 0, recycles = 0;
};

// Angle of a direction in degrees, anticlockwise from the x axis: {0, -1} gives -90 and {-1, 0}
// gives 180.
float Degrees(PathPoint unit) {
    return std::atan2(unit.y, unit.x) * 57.2957795f;
}

// The player: speed, distance along the route, onto the next path at the end of one.
class RouteDriver : public Component {
  public:
    std::vector<PathCreator*> route;  // one cubic each
    int cubic = 0;
    float speed = 0, distance = 0;
    PathCursor cursor;
    Counts* tally = nullptr;

    void FixedUpdate() override {
        AdvancePlayer(speed, distance);
        // What the player drove past the end is dropped, so each cubic starts at exactly 0. The
        // index wraps: with four cubics, 3 is followed by 0.
        if (distance >= route[static_cast<size_t>(cubic)]->length()) {
            cubic = (cubic + 1) % static_cast<int>(route.size());
            distance = 0;
        }
        Vec3 p;
        float r;
        route[static_cast<size_t>(cubic)]->GetPoseAtDistance(distance, p, r,
                                                             EndOfPathInstruction::Loop, &cursor);
        transform().SetPosition(p);
        transform().SetRotation(r);
    }
    // Sensors are trigger colliders and arrive here; cars are solid ones and arrive in
    // OnCollisionEnter2D, so the two counts never mix.
    void OnTriggerEnter2D(Collider2D& other) override {
        if (other.gameObject()->CompareTag("Sensor")) ++tally->entries;
    }
    void OnCollisionEnter2D(Collision2D& c) override {
        if (c.gameObject->CompareTag("Traffic")) ++tally->contacts;
    }
};

// A car going round one of the loops.
class LoopDriver : public Component {
  public:
    PathCreator* loop = nullptr;
    float distance = 0;
    PathCursor cursor;

    void FixedUpdate() override {
        distance += Scenario::kLoopSpeed * Time::deltaTime();
        // Unlike the player, a loop car keeps its overshoot, so the cars of a loop stay evenly
        // spaced: at length 10, a distance of 10.2 becomes 0.2. One subtraction is enough while a
        // step is shorter than the loop.
        if (distance >= loop->length()) distance -= loop->length();
        Vec3 p;
        float r;
        loop->GetPoseAtDistance(distance, p, r, EndOfPathInstruction::Loop, &cursor);
        transform().SetPosition(p);
        transform().SetRotation(r);
    }
};

class GlideSpawner;

// A stream car: glides from its spawner to the end trigger, where it is recycled.
class GlideCar : public Component {
  public:
    GlideSpawner* spawner = nullptr;
    float elapsed = 0;
    void FixedUpdate() override;
    void OnTriggerEnter2D(Collider2D& other) override;
};
// The template below names this component by its type in JSON; the other drivers are added
// directly from code.
REGISTER_COMPONENT(GlideCar);

class GlideSpawner : public Component {
  public:
    // Points into the scenario's own list, so the scenario must outlive the engine and its list
    // must not change during the run.
    const Scenario::Spawner* lane = nullptr;
    Template car = nullptr;
    GameObject* end = nullptr;
    Counts* tally = nullptr;

    void Start() override { Spawn(); }
    void Spawn() {
        GameObject* o = Instantiate(car, {lane->from.x, lane->from.y, 0}, Degrees(lane->heading));
        // Must be set before the car's first FixedUpdate or trigger callback, as both go through
        // spawner without a null check.
        o->GetComponent<GlideCar>()->spawner = this;
    }
    void Recycle(GlideCar* c) {
        Destroy(c->gameObject());
        ++tally->recycles;
        Spawn();
    }
};

// Defined down here because it reads the spawner's lane, and GlideSpawner is only declared, not
// yet defined, above GlideCar. It sets the position alone; the rotation stays as given to
// Instantiate.
void GlideCar::FixedUpdate() {
    elapsed += Time::deltaTime();
    PathPoint p = GlidePoint(*spawner->lane, elapsed);
    transform().SetPosition({p.x, p.y, 0});
}

void GlideCar::OnTriggerEnter2D(Collider2D& other) {
    // Compares the object and not its tag, since all end triggers share the tag "End" and only the
    // car's own one may recycle it.
    if (other.gameObject() == spawner->end) spawner->Recycle(this);
}

// The stream car's filter: it meets the player and the end triggers.
static_assert(Scenario::STREAM == 16 && Scenario::MaskOf(Scenario::STREAM) == 9);
// The bits stand here as plain numbers because JSON cannot refer to the constants in Scenario; the
// static_assert stops the build if the two come to differ. The size is not covered by that check.
const char* kTemplates = R"({"version": 1, "templates": [
  {"name": "GlideCar", "tag": "Traffic", "components": [
    {"type": "BoxCollider2D", "size": [2, 1], "categoryBits": 16, "maskBits": 9},
    {"type": "GlideCar"}]}]})";

std::vector<Vec2> ToVec(const std::vector<PathPoint>& pts) {
    std::vector<Vec2> v;
    for (PathPoint p : pts) v.push_back({p.x, p.y});
    return v;
}

// Returns the object unbuilt, so that the caller can still add a driver or set the rotation; the
// caller must then hand it to scene.Build.
GameObject* Boxed(Scene& scene, const char* name, const char* tag, Vec3 at, Vec2 size,
                  bool trigger, std::uint32_t bits) {
    GameObject* o = scene.CreateUnbuilt(name, nullptr);
    o->tag = tag;
    o->transform().localPosition = at;
    auto* box = o->AddComponent<BoxCollider2D>();
    box->size = size;
    box->isTrigger = trigger;
    box->categoryBits = bits;
    box->maskBits = Scenario::MaskOf(bits);
    return o;
}

}  // namespace

RunResult RunEngine(const Scenario& scenario_, int steps, int warmSteps) {
    RunResult out;
    Counts tally;
    ContentDb db;
    db.AddFile("templates/traffic50.json", kTemplates);
    Engine engine;
    engine.SetContent(&db);
    Scene& scene = engine.scene();
    const Vec2 car{Scenario::kCarLength, Scenario::kCarWidth};
    const Vec2 sensor{Scenario::kSensorSize, Scenario::kSensorSize};

    std::vector<PathCreator*> route;
    // Neighbouring cubics share an anchor, so k moves by 3 while 4 points are taken: 13 points
    // give k = 0, 3, 6 and 9.
    for (size_t k = 0; k + 1 < scenario_.route.size(); k += 3) {
        GameObject* o = scene.CreateObject("Route");
        route.push_back(o->AddComponent<PathCreator>());
        route.back()->SetPoints(ToVec({scenario_.route.begin() + static_cast<long>(k),
                                       scenario_.route.begin() + static_cast<long>(k) + 4}),
                                false);
    }
    for (PathPoint s : scenario_.triggers)
        scene.Build(Boxed(scene, "Sensor", "Sensor", {s.x, s.y, 0}, sensor, true, Scenario::TRIG));

    const PathPoint start = scenario_.route[0];
    GameObject* player = Boxed(scene, "Player", "Player", {start.x, start.y, 0}, car, false,
                               Scenario::PLAYER);
    auto* driver = player->AddComponent<RouteDriver>();
    driver->route = route;
    driver->tally = &tally;
    player->transform().localRotation = route[0]->GetRotationAtDistance(0);
    scene.Build(player);

    std::vector<PathPoint> circle = Scenario::LoopPoints();
    circle.pop_back();  // closed: the last anchor is the first
    for (PathPoint c : scenario_.loopCentres) {
        GameObject* o = scene.CreateObject("Loop");
        // The centre is set before the cars are placed, because their positions are read from this
        // path and no centre is added to them below.
        o->transform().localPosition = {c.x, c.y, 0};
        auto* path = o->AddComponent<PathCreator>();
        path->SetPoints(ToVec(circle), true);
        for (int i = 0; i < Scenario::kCarsPerLoop; ++i) {
            float d = path->length() * static_cast<float>(i) / Scenario::kCarsPerLoop;
            GameObject* c =
                Boxed(scene, "LoopCar", "Traffic", path->GetPointAtDistance(d), car, false,
                      Scenario::PATHCAR);
            c->transform().localRotation = path->GetRotationAtDistance(d);
            auto* ld = c->AddComponent<LoopDriver>();
            ld->loop = path;
            ld->distance = d;
            scene.Build(c);
        }
    }

    for (const auto& lane : scenario_.spawners) {
        GameObject* end = Boxed(scene, "End", "End", {lane.to.x, lane.to.y, 0}, sensor, true,
                                Scenario::ENDTRIG);
        scene.Build(end);
        GameObject* o = scene.CreateObject("Spawner");
        o->transform().localPosition = {lane.from.x, lane.from.y, 0};
        auto* sp = o->AddComponent<GlideSpawner>();
        sp->lane = &lane;
        sp->car = db.FindTemplate("GlideCar");
        sp->end = end;
        sp->tally = &tally;
    }

    // Once the scene stands: two clones per spawner, its car and the car's replacement, which
    // are both alive until the end of the frame in which the car is recycled.
    PrewarmTemplate(scene, db, *db.FindTemplate("GlideCar"),
                    2 * static_cast<int>(scenario_.spawners.size()));
    // The prewarming has to come first, as this frame already makes one car per spawner.
    engine.Frame(0);  // Start of everything, no step yet
    struct Loop {
        Engine& engine;
        bool oneStepEach = true;
        void Step() {
            engine.Frame(static_cast<double>(Scenario::kStep));
            // Stays false once a single frame has run no fixed step or more than one, since the
            // run then no longer matches the number of steps asked for.
            oneStepEach = oneStepEach && engine.fixedStepsThisFrame() == 1;
        }
    } loop{engine};
    out = TimeSteps(steps, warmSteps, out, loop);
    if (!loop.oneStepEach) out.steps = -1;
    out.entries = tally.entries;
    out.contacts = tally.contacts;
    out.recycles = tally.recycles;
    return out;
}
