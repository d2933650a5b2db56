#pragma once
#include <box2d/box2d.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"

// Box2D world with zero gravity. Every object with colliders gets a body that follows the
// object's transform each fixed step; contacts are only recorded during the step (Box2D forbids
// changes inside its callbacks) and delivered to both sides' components after it.
class Physics2D : public b2ContactListener {
  public:
    Physics2D();
    ~Physics2D() override;

    void AddCollider(Collider2D* c);
    void RemoveCollider(Collider2D* c);
    // Places bodies, steps the world, then delivers the queued contact events.
    void Step(float dt);
    size_t bodyCount() const { return bodies_.size(); }
    b2World& world() { return world_; }

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

  private:
    struct BodyEntry {
        Ref<GameObject> object;
        b2Body* body;
        int colliders = 0;
        b2Vec2 lastPos{0, 0};
        float lastAngle = 0;
    };
    struct Event {
        Ref<Collider2D> a, b;
        bool begin;
    };
    void Sync(BodyEntry& e);
    void Dispatch(const Event& ev);
    b2World world_;
    std::unordered_map<std::uint32_t, std::unique_ptr<BodyEntry>> bodies_;  // by object slot
    std::vector<BodyEntry*> order_;
    std::vector<Event> events_;
    std::vector<Event> dispatching_;
};
