#include "engine/physics/Physics2D.h"

#include <algorithm>

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"

Physics2D::Physics2D() : world_(b2Vec2(0, 0)) {
    world_.SetContactListener(this);
    events_.reserve(256);
    dispatching_.reserve(256);
}

Physics2D::~Physics2D() {
    world_.SetContactListener(nullptr);
}

void Physics2D::AddCollider(Collider2D* c) {
    GameObject* go = c->gameObject();
    auto& slot = bodies_[go->id().index];
    if (!slot || slot->object.get() != go) {
        if (slot) {
            world_.DestroyBody(slot->body);
            order_.erase(std::remove(order_.begin(), order_.end(), slot.get()), order_.end());
        }
        b2BodyDef def;
        // Dynamic so that every pair is tested (Box2D skips kinematic against kinematic); all
        // fixtures are sensors, so nothing is ever pushed.
        def.type = b2_dynamicBody;
        def.allowSleep = false;
        def.fixedRotation = true;
        def.gravityScale = 0;
        Vec3 p = go->transform().position();
        def.position.Set(p.x, p.y);
        def.angle = go->transform().rotation() * kDegToRad;
        slot = std::make_unique<BodyEntry>();
        slot->object = go;
        slot->body = world_.CreateBody(&def);
        slot->lastPos = def.position;
        slot->lastAngle = def.angle;
        order_.push_back(slot.get());
    }
    Sync(*slot);
    c->AddShape(slot->body, go->transform().lossyScale());
    c->fixture->GetUserData().pointer = reinterpret_cast<uintptr_t>(c);
    ++slot->colliders;
}

void Physics2D::RemoveCollider(Collider2D* c) {
    if (!c->fixture) return;
    auto it = bodies_.find(c->gameObject()->id().index);
    if (it == bodies_.end()) return;
    BodyEntry& e = *it->second;
    // Destroying the fixture calls EndContact for its touching pairs: those become exit events.
    e.body->DestroyFixture(c->fixture);
    c->fixture = nullptr;
    if (--e.colliders <= 0) {
        world_.DestroyBody(e.body);
        order_.erase(std::remove(order_.begin(), order_.end(), &e), order_.end());
        bodies_.erase(it);
    }
}

void Physics2D::Sync(BodyEntry& e) {
    GameObject* go = e.object.get();
    if (!go) return;
    Vec3 p = go->transform().position();
    float a = go->transform().rotation() * kDegToRad;
    // Only moved bodies go back through the broad phase.
    if (p.x == e.lastPos.x && p.y == e.lastPos.y && a == e.lastAngle) return;
    e.lastPos.Set(p.x, p.y);
    e.lastAngle = a;
    e.body->SetTransform(e.lastPos, a);
}

void Physics2D::Step(float dt) {
    for (BodyEntry* e : order_) Sync(*e);
    world_.Step(dt, 1, 1);
    // Handlers may destroy objects or toggle colliders (which queues more events): take a copy.
    while (!events_.empty()) {
        dispatching_.swap(events_);
        events_.clear();
        for (const Event& ev : dispatching_) Dispatch(ev);
        dispatching_.clear();
    }
}

void Physics2D::BeginContact(b2Contact* contact) {
    auto* a = reinterpret_cast<Collider2D*>(contact->GetFixtureA()->GetUserData().pointer);
    auto* b = reinterpret_cast<Collider2D*>(contact->GetFixtureB()->GetUserData().pointer);
    if (a && b && a->gameObject() != b->gameObject()) events_.push_back({a, b, true});
}

void Physics2D::EndContact(b2Contact* contact) {
    auto* a = reinterpret_cast<Collider2D*>(contact->GetFixtureA()->GetUserData().pointer);
    auto* b = reinterpret_cast<Collider2D*>(contact->GetFixtureB()->GetUserData().pointer);
    if (a && b && a->gameObject() != b->gameObject()) events_.push_back({a, b, false});
}

namespace {
void Tell(Collider2D* self, Collider2D* other, bool begin, bool trigger) {
    const std::uint8_t hook = trigger ? (begin ? kHookTriggerEnter : kHookTriggerExit)
                                      : (begin ? kHookCollisionEnter : 0);
    if (!hook) return;
    GameObject* go = self->gameObject();
    auto& comps = go->components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!(c->hooks() & hook) || c->destroyRequested() || !c->isActiveAndEnabled()) continue;
        if (trigger) {
            if (begin)
                c->OnTriggerEnter2D(*other);
            else
                c->OnTriggerExit2D(*other);
        } else if (begin) {
            Collision2D col{other, other->gameObject()};
            c->OnCollisionEnter2D(col);
        }
        if (other->destroyRequested()) return;
    }
}
}  // namespace

void Physics2D::Dispatch(const Event& ev) {
    Collider2D* a = ev.a.get();
    Collider2D* b = ev.b.get();
    if (!a || !b || a->destroyRequested() || b->destroyRequested()) return;
    bool trigger = a->isTrigger || b->isTrigger;
    // An enter needs both colliders still enabled; an exit is told even if one was just disabled.
    if (ev.begin && (!a->isActiveAndEnabled() || !b->isActiveAndEnabled())) return;
    Tell(a, b, ev.begin, trigger);
    if (b->destroyRequested() || a->destroyRequested()) return;
    Tell(b, a, ev.begin, trigger);
}

// ---- colliders ----

REGISTER_COMPONENT(BoxCollider2D);
REGISTER_COMPONENT(CircleCollider2D);

Collider2D::~Collider2D() {
    if (fixture) Engine::Get().physics().RemoveCollider(this);
}

void Collider2D::OnEnable() {
    Engine::Get().physics().AddCollider(this);
}
void Collider2D::OnDisable() {
    Engine::Get().physics().RemoveCollider(this);
}

void Collider2D::Fields(FieldReader& r) {
    r.Field("isTrigger", isTrigger);
    r.Field("offset", offset);
}

void BoxCollider2D::Fields(FieldReader& r) {
    Collider2D::Fields(r);
    r.Field("size", size);
}

void BoxCollider2D::AddShape(b2Body* body, Vec3 s) {
    b2PolygonShape shape;
    shape.SetAsBox(std::max(0.001f, size.x * std::abs(s.x) / 2),
                   std::max(0.001f, size.y * std::abs(s.y) / 2),
                   b2Vec2(offset.x * s.x, offset.y * s.y), 0);
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.isSensor = true;
    fixture = body->CreateFixture(&fd);
}

void CircleCollider2D::Fields(FieldReader& r) {
    Collider2D::Fields(r);
    r.Field("radius", radius);
}

void CircleCollider2D::AddShape(b2Body* body, Vec3 s) {
    b2CircleShape shape;
    shape.m_radius = std::max(0.001f, radius * std::max(std::abs(s.x), std::abs(s.y)));
    shape.m_p.Set(offset.x * s.x, offset.y * s.y);
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.isSensor = true;
    fixture = body->CreateFixture(&fd);
}
