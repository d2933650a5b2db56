// traffic-50 on a b2World: a dynamic sensor body for every car, static ones for the triggers,
// the pair filter as fixture bits, every car placed with SetTransform each step.
#include <box2d/box2d.h>

#include <cmath>

#include "HandLoops.h"

namespace {

// Lets Box2D find the pairs and reports their begin events through the contact listener. Each step
// places the cars from the kinematics, steps the world, which calls BeginContact, and then
// replaces the stream cars marked there. The slot number in each fixture's user data links a
// contact back to its collider.
class WorldLoop : public b2ContactListener {
  public:
    WorldLoop(const Scenario& s, RunResult& out) : kin_(s), tally_{out}, world_(b2Vec2(0, 0)) {
        world_.SetContactListener(this);
        for (int i = 0; i < Kinematics::kCount; ++i) Create(i);
    }

    void Step() {
        kin_.Move();
        for (int i = 0; i < Kinematics::kMovers; ++i) {
            const Kinematics::Pose& p = kin_.pose(i);
            bodies_[static_cast<size_t>(i)]->SetTransform(b2Vec2(p.x, p.y), std::atan2(p.s, p.c));
        }
        world_.Step(Scenario::kStep, 1, 1);
        // Bodies are replaced only here because the world is locked while it calls BeginContact.
        for (size_t j = 0; j < tally_.recycle.size(); ++j) {
            if (!tally_.recycle[j]) continue;
            tally_.recycle[j] = false;
            const int slot = Kinematics::kStream + static_cast<int>(j);
            world_.DestroyBody(bodies_[static_cast<size_t>(slot)]);
            kin_.Respawn(static_cast<int>(j));
            Create(slot);
            ++tally_.out.recycles;
        }
    }

    void BeginContact(b2Contact* c) override {
        const auto a = static_cast<int>(c->GetFixtureA()->GetUserData().pointer);
        const auto b = static_cast<int>(c->GetFixtureB()->GetUserData().pointer);
        // Fixture order is Box2D's choice, so the slots are sorted. Slots 28 and 48 mark
        // recycle[2], as 48 - 46 equals 28 - 26; 28 and 49 mark nothing.
        tally_.Begin(std::min(a, b), std::max(a, b));
    }

  private:
    void Create(int i) {
        const Kinematics::Pose& p = kin_.pose(i);
        b2BodyDef def;
        def.type = i < Kinematics::kMovers ? b2_dynamicBody : b2_staticBody;
        // Placed by SetTransform, the cars have zero velocity; asleep, they would no longer have
        // their contacts updated.
        def.allowSleep = false;
        def.position.Set(p.x, p.y);
        def.angle = std::atan2(p.s, p.c);
        b2Body* body = world_.CreateBody(&def);
        b2PolygonShape shape;
        const PathPoint h = Kinematics::HalfSize(i);
        shape.SetAsBox(h.x, h.y);
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.isSensor = true;
        fd.filter.categoryBits = static_cast<uint16>(Kinematics::BitsOf(i));
        // Box2D's default filter needs both masks to accept, as Scenario::Meet does: STREAM has
        // mask 9, which holds ENDTRIG (8), and ENDTRIG has mask 16.
        fd.filter.maskBits = static_cast<uint16>(Scenario::MaskOf(Kinematics::BitsOf(i)));
        fd.userData.pointer = static_cast<std::uintptr_t>(i);
        body->CreateFixture(&fd);
        bodies_[static_cast<size_t>(i)] = body;
    }

    Kinematics kin_;
    Tally tally_;
    b2World world_;
    std::array<b2Body*, Kinematics::kCount> bodies_{};
};

}  // namespace

RunResult RunWorldLoop(const Scenario& s, int steps, int warmSteps) {
    RunResult out;
    WorldLoop loop(s, out);
    return TimeSteps(steps, warmSteps, out, loop);
}
