#include "engine/physics/Physics2D.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_dynamic_tree.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Scene.h"
#include "engine/physics/PairTable.h"

struct Physics2D::World {
    struct Proxy {
        Collider2D* collider = nullptr;
        GameObject* object = nullptr;
        b2PolygonShape polygon;
        b2CircleShape circle;
        bool isCircle = false;  // which of the two shapes is in use
        b2Vec2 core;            // a box's half extents without the polygon skin
        b2Transform xf;
        Vec3 position{};
        float rotation = 0;   // degrees, as the transform has it
        b2AABB box;           // of the shape where it stands
        b2AABB fat;           // without the tree: the box fattened along the way it goes
        b2Vec2 centre, half;  // of the shape in the object's frame: its box is an upright rectangle
        std::int32_t treeId = b2_nullNode;  // while the tree is in use
        std::uint32_t liveIndex = 0;
        std::uint32_t group = 0, groupIndex = 0;
        bool moved = false;
        // Not kept as a pointer: the slots move when the list grows.
        const b2Shape* shape() const {
            return isCircle ? static_cast<const b2Shape*>(&circle) : &polygon;
        }
    };
    struct Pair {
        std::uint32_t a, b;  // proxy slots, a < b
        bool touching = false;
        bool fresh = true;  // not tested yet
    };
    struct Event {
        Ref<Collider2D> a, b;
        bool begin;
        std::uint64_t key;  // the pair's: the order in which a step's events are told
    };
    void Queue(const Pair& pr, bool begin) {
        events.push_back(
            {proxies[pr.a].collider, proxies[pr.b].collider, begin, PairTable::Key(pr.a, pr.b)});
    }
    // The events queued since first in the order of their pairs' slots: which pairs the broad
    // phase found first does not decide what the game hears first.
    void SortEvents(std::size_t first) {
        std::sort(events.begin() + static_cast<std::ptrdiff_t>(first), events.end(),
                  [](const Event& x, const Event& y) { return x.key < y.key; });
    }

    // Colliders with the same filter bits: the pairs a collider can make are found by going
    // through the groups its filter meets only.
    struct Group {
        std::uint32_t category, mask;
        std::vector<std::uint32_t> members;  // slots
        std::vector<b2AABB> boxes;           // the members' fat boxes, side by side for the search
        std::vector<std::uint32_t> meets;    // the groups (this one included) its filter meets
    };

    b2DynamicTree tree;
    bool useTree = false;
    bool membersChanged = true;  // the broad phase is chosen again in the next step
    std::size_t treeThreshold = kTreeThreshold;
    std::vector<Group> groups;   // kept when they empty: levels use a handful of filters
    std::vector<Proxy> proxies;  // slots; a collider keeps its slot while enabled
    std::vector<std::uint32_t> freeSlots;
    std::vector<std::uint32_t> live;     // slots in use
    std::vector<std::uint32_t> moved;    // slots that moved (or are new) in this step
    std::vector<std::uint32_t> toQuery;  // slots whose tree or fat box changed since the last step
    std::vector<Pair> pairs;             // candidate pairs: their boxes overlap
    PairTable pairIndex;                 // pair key -> index in pairs
    std::uint32_t querySlot = 0;         // slot being queried in FindPairs
    std::vector<Event> events;
    std::vector<Event> dispatching;

    // Room for a busy level from the start, so that a new peak of colliders or pairs late in a
    // run does not reach for the heap in a step.
    World() {
        proxies.reserve(128);
        freeSlots.reserve(128);
        live.reserve(128);
        moved.reserve(128);
        toQuery.reserve(128);
        pairs.reserve(512);
        pairIndex.Reserve(512);
        events.reserve(256);
        dispatching.reserve(256);
        groups.reserve(8);
        // The tree's node pool doubles as it fills: room for as many colliders.
        b2AABB none;
        none.lowerBound.SetZero();
        none.upperBound.SetZero();
        std::int32_t ids[128];
        for (std::int32_t& id : ids) id = tree.CreateProxy(none, nullptr);
        for (std::int32_t id : ids) tree.DestroyProxy(id);
    }

    static bool Meet(const Group& a, const Group& b) {
        return (a.category & b.mask) != 0 && (b.category & a.mask) != 0;
    }
    // The box pairs are kept by: the tree's fattened box while the tree is in use, else the
    // proxy's own fat box.
    const b2AABB& BoxOf(const Proxy& p) const {
        return p.treeId != b2_nullNode ? tree.GetFatAABB(p.treeId) : p.fat;
    }

    void Join(std::uint32_t slot, std::uint32_t category, std::uint32_t mask) {
        Proxy& p = proxies[slot];
        std::size_t g = 0;
        while (g < groups.size() && (groups[g].category != category || groups[g].mask != mask)) ++g;
        if (g == groups.size()) {
            groups.push_back({category, mask, {}, {}, {}});
            groups.back().members.reserve(64);
            groups.back().boxes.reserve(64);
            const auto added = static_cast<std::uint32_t>(g);
            for (std::uint32_t h = 0; h < added; ++h) {
                if (!Meet(groups[h], groups[added])) continue;
                groups[h].meets.push_back(added);
                groups[added].meets.push_back(h);
            }
            if (Meet(groups[added], groups[added])) groups[added].meets.push_back(added);
        }
        p.group = static_cast<std::uint32_t>(g);
        p.groupIndex = static_cast<std::uint32_t>(groups[g].members.size());
        groups[g].members.push_back(slot);
        groups[g].boxes.push_back(p.fat);
    }

    void Leave(std::uint32_t slot) {
        const Proxy& p = proxies[slot];
        Group& g = groups[p.group];
        const std::uint32_t last = g.members.back();
        g.members[p.groupIndex] = last;
        g.boxes[p.groupIndex] = g.boxes.back();
        proxies[last].groupIndex = p.groupIndex;
        g.members.pop_back();
        g.boxes.pop_back();
    }

    // Pairs the filters allow among the enabled colliders: what going through the groups costs.
    std::size_t AllowedPairs() const {
        std::size_t n = 0;
        for (std::size_t g = 0; g < groups.size(); ++g) {
            const std::size_t a = groups[g].members.size();
            if (Meet(groups[g], groups[g])) n += a * (a - (a > 0)) / 2;
            for (std::size_t h = g + 1; h < groups.size(); ++h)
                if (Meet(groups[g], groups[h])) n += a * groups[h].members.size();
        }
        return n;
    }

    // The tree pays once the filters allow many pairs (a few dozen colliders that all meet each
    // other); below that going through the allowed pairs is cheaper. Leaves the tree again only
    // well below the threshold, so a count that hovers around it does not rebuild the tree
    // every step.
    void ChooseBroadPhase() {
        if (!membersChanged) return;
        membersChanged = false;
        const std::size_t allowed = AllowedPairs();
        const bool want = useTree ? allowed * 4 > treeThreshold * 3 : allowed > treeThreshold;
        if (want == useTree) return;
        useTree = want;
        for (std::uint32_t slot : live) {
            Proxy& p = proxies[slot];
            if (want) {
                p.treeId = tree.CreateProxy(
                    p.box, reinterpret_cast<void*>(static_cast<std::uintptr_t>(slot)));
            } else {
                tree.DestroyProxy(p.treeId);
                p.treeId = b2_nullNode;
            }
        }
        // The pairs found so far all stand; the new broad phase finds those of the still
        // colliders too.
        if (!want)
            for (std::uint32_t slot : live) SetFat(proxies[slot], proxies[slot].box);
        toQuery = live;
    }

    // A turn in degrees as Box2D's rotation. The angle is brought within 45 degrees of a
    // multiple of 90 first, which is exact in float; short series do the rest, to float
    // precision and without the library's sine and cosine.
    static b2Rot RotationOf(float degrees) {
        if (!(std::abs(degrees) < 1e6f)) return b2Rot(degrees * kDegToRad);
        const int quarter = static_cast<int>(degrees / 90 + (degrees < 0 ? -0.5f : 0.5f));
        const float r = (degrees - static_cast<float>(quarter) * 90) * kDegToRad;
        const float r2 = r * r;
        const float s =
            r * (1 + r2 * (-1 / 6.0f + r2 * (1 / 120.0f + r2 * (-1 / 5040.0f + r2 / 362880.0f))));
        const float c =
            1 + r2 * (-0.5f + r2 * (1 / 24.0f +
                                    r2 * (-1 / 720.0f + r2 * (1 / 40320.0f - r2 / 3628800.0f))));
        b2Rot q;
        switch (quarter & 3) {
            case 0:
                q.s = s, q.c = c;
                break;
            case 1:
                q.s = c, q.c = -s;
                break;
            case 2:
                q.s = -s, q.c = -c;
                break;
            default:
                q.s = -c, q.c = s;
                break;
        }
        return q;
    }

    static b2Transform TransformOf(Vec3 p, float degrees) {
        b2Transform xf;
        xf.p.Set(p.x, p.y);
        xf.q = RotationOf(degrees);
        return xf;
    }

    // The shape's centre and half extents in its own frame, skin included (what the overlap
    // test counts): boxes and circles are all the game's colliders are built from.
    static void Measure(Proxy& p) {
        if (p.isCircle) {
            p.centre = p.circle.m_p;
            p.half.Set(p.circle.m_radius, p.circle.m_radius);
            return;
        }
        b2AABB local;
        p.polygon.ComputeAABB(&local, b2Transform(b2Vec2_zero, b2Rot(0)), 0);
        p.centre = local.GetCenter();
        p.half = local.GetExtents();
        p.core = p.half - b2Vec2(p.polygon.m_radius, p.polygon.m_radius);
    }

    // Two boxes: the widest gap between their cores (the boxes without skin) along the four
    // side normals. The cores are at least this far apart, and exactly this far unless their
    // nearest points are two corners.
    static float CoreGap(const Proxy& a, const Proxy& b) {
        const b2Vec2 d = b2Mul(b.xf, b.centre) - b2Mul(a.xf, a.centre);
        const b2Rot& qa = a.xf.q;
        const b2Rot& qb = b.xf.q;
        // b's turn relative to a.
        const float c = std::abs(qa.c * qb.c + qa.s * qb.s),
                    s = std::abs(qa.c * qb.s - qa.s * qb.c);
        const b2Vec2 ha = a.core, hb = b.core;
        const float ax = std::abs(d.x * qa.c + d.y * qa.s) - ha.x - (hb.x * c + hb.y * s);
        const float ay = std::abs(d.y * qa.c - d.x * qa.s) - ha.y - (hb.x * s + hb.y * c);
        const float bx = std::abs(d.x * qb.c + d.y * qb.s) - hb.x - (ha.x * c + ha.y * s);
        const float by = std::abs(d.y * qb.c - d.x * qb.s) - hb.y - (ha.x * s + ha.y * c);
        return std::max(std::max(ax, ay), std::max(bx, by));
    }

    // Whether two shapes touch, as b2TestOverlap says. Two boxes whose cores overlap, or stand
    // clearly further apart than their skins, are told by the gap alone; the rest (circles,
    // boxes within a hair of touching) by Box2D.
    static bool Touching(const Proxy& a, const Proxy& b) {
        if (!a.isCircle && !b.isCircle) {
            const float gap = CoreGap(a, b);
            if (gap < 0) return true;
            if (gap > a.polygon.m_radius + b.polygon.m_radius + kGapMargin) return false;
        }
        return b2TestOverlap(a.shape(), 0, b.shape(), 0, a.xf, b.xf);
    }
    // Far above the rounding of the gap and of Box2D's distance at the coordinates of a level.
    static constexpr float kGapMargin = 1e-3f;

    // The world box of the shape: its rectangle turned with the object (a circle's turns into
    // itself; the box of a turned polygon is never smaller than the polygon's own).
    static void Bound(Proxy& p) {
        const b2Vec2 c = b2Mul(p.xf, p.centre);
        const float cs = std::abs(p.xf.q.c), sn = std::abs(p.xf.q.s);
        const b2Vec2 e = p.isCircle
                             ? p.half
                             : b2Vec2(cs * p.half.x + sn * p.half.y, sn * p.half.x + cs * p.half.y);
        p.box.lowerBound = c - e;
        p.box.upperBound = c + e;
    }

    // Without the tree a proxy keeps its pairs by a fat box, as the tree does: it looks for new
    // pairs only once its box leaves the fat one, and the pairs whose fat boxes part end. A car
    // going straight does that every few steps.
    static constexpr float kFatMargin = 0.1f;
    static constexpr float kFatAhead = 4;  // steps of the displacement the fat box reaches ahead
    void SetFat(Proxy& p, const b2AABB& fat) {
        p.fat = fat;
        groups[p.group].boxes[p.groupIndex] = fat;
    }
    static b2AABB Fatten(const b2AABB& box, b2Vec2 d) {
        b2AABB f;
        f.lowerBound = box.lowerBound - b2Vec2(kFatMargin, kFatMargin);
        f.upperBound = box.upperBound + b2Vec2(kFatMargin, kFatMargin);
        const b2Vec2 ahead = kFatAhead * d;
        (ahead.x < 0 ? f.lowerBound.x : f.upperBound.x) += ahead.x;
        (ahead.y < 0 ? f.lowerBound.y : f.upperBound.y) += ahead.y;
        return f;
    }

    // Moves the proxy to the object's place; true when its tree or fat box had to change.
    bool Place(Proxy& p, Vec3 at, float rotation) {
        b2Vec2 d(at.x - p.position.x, at.y - p.position.y);
        if (d.x * d.x + d.y * d.y > kTeleport * kTeleport) d.SetZero();
        p.position = at;
        p.xf.p.Set(at.x, at.y);
        if (rotation != p.rotation) {
            p.rotation = rotation;
            p.xf.q = RotationOf(rotation);
        }
        Bound(p);
        if (p.treeId != b2_nullNode) return tree.MoveProxy(p.treeId, p.box, d);
        if (p.fat.Contains(p.box)) return false;
        SetFat(p, Fatten(p.box, d));
        return true;
    }

    void Add(Collider2D* c) {
        std::uint32_t slot;
        if (!freeSlots.empty()) {
            slot = freeSlots.back();
            freeSlots.pop_back();
        } else {
            slot = static_cast<std::uint32_t>(proxies.size());
            proxies.emplace_back();
        }
        Proxy& p = proxies[slot];
        p.collider = c;
        p.object = c->gameObject();
        const Transform& t = p.object->transform();
        p.isCircle = c->BuildShape(p.polygon, p.circle, t.lossyScale()) == &p.circle;
        p.position = t.position();
        p.rotation = t.rotation();
        p.xf = TransformOf(p.position, p.rotation);
        Measure(p);
        Bound(p);
        p.fat = p.box;
        p.treeId = useTree ? tree.CreateProxy(
                                 p.box, reinterpret_cast<void*>(static_cast<std::uintptr_t>(slot)))
                           : b2_nullNode;
        p.liveIndex = static_cast<std::uint32_t>(live.size());
        p.moved = true;  // its pairs are looked for in the next step
        moved.push_back(slot);
        membersChanged = true;
        live.push_back(slot);
        toQuery.push_back(slot);
        Join(slot, c->categoryBits, c->maskBits);
        c->proxy = static_cast<std::int32_t>(slot);
    }

    void Remove(Collider2D* c) {
        const auto slot = static_cast<std::uint32_t>(c->proxy);
        c->proxy = -1;
        // Its touching pairs end now: exits, told after the next step (or in this dispatch).
        const std::size_t first = events.size();
        for (size_t i = pairs.size(); i-- > 0;) {
            const Pair& pr = pairs[i];
            if (pr.a != slot && pr.b != slot) continue;
            if (pr.touching) Queue(pr, false);
            RemovePair(i);
        }
        SortEvents(first);
        Proxy& p = proxies[slot];
        if (p.treeId != b2_nullNode) tree.DestroyProxy(p.treeId);
        p.treeId = b2_nullNode;
        if (p.moved) moved.erase(std::remove(moved.begin(), moved.end(), slot), moved.end());
        p.moved = false;
        membersChanged = true;
        Leave(slot);
        p.collider = nullptr;
        p.object = nullptr;
        // Swap-remove from the live list.
        std::uint32_t last = live.back();
        live[p.liveIndex] = last;
        proxies[last].liveIndex = p.liveIndex;
        live.pop_back();
        toQuery.erase(std::remove(toQuery.begin(), toQuery.end(), slot), toQuery.end());
        freeSlots.push_back(slot);
    }

    void RemovePair(size_t i) {
        pairIndex.Erase(PairTable::Key(pairs[i].a, pairs[i].b));
        if (i + 1 != pairs.size()) {
            pairs[i] = pairs.back();
            pairIndex.Update(PairTable::Key(pairs[i].a, pairs[i].b), static_cast<std::uint32_t>(i));
        }
        pairs.pop_back();
    }

    // Called by the tree for every proxy whose box overlaps the queried one.
    bool QueryCallback(std::int32_t treeId) {
        auto other =
            static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(tree.GetUserData(treeId)));
        if (other == querySlot) return true;
        const Proxy& p = proxies[querySlot];
        const Proxy& q = proxies[other];
        if (q.object == p.object || !Meet(groups[p.group], groups[q.group])) return true;
        AddPair(querySlot, other);
        return true;
    }

    // Adds the pair of two colliders whose boxes overlap, unless it is known already.
    void AddPair(std::uint32_t x, std::uint32_t y) {
        std::uint32_t a = std::min(x, y), b = std::max(x, y);
        std::uint64_t key = PairTable::Key(a, b);
        if (pairIndex.Find(key) >= 0) return;
        pairIndex.Insert(key, static_cast<std::uint32_t>(pairs.size()));
        pairs.push_back({a, b});
    }

    // Without the tree: every collider whose fat box changed (or is new) against the members of
    // the groups its filter meets, by their fat boxes. A pair of two such colliders is found from
    // both sides; the pair table keeps it once.
    void FindPairsByGroups() {
        for (std::uint32_t i : toQuery) {
            const Proxy& p = proxies[i];
            const b2AABB box = p.fat;
            for (std::uint32_t met : groups[p.group].meets) {
                const Group& g = groups[met];
                const b2AABB* boxes = g.boxes.data();
                for (std::size_t k = 0, n = g.boxes.size(); k < n; ++k) {
                    if (boxes[k].lowerBound.x > box.upperBound.x ||
                        boxes[k].upperBound.x < box.lowerBound.x ||
                        boxes[k].lowerBound.y > box.upperBound.y ||
                        boxes[k].upperBound.y < box.lowerBound.y)
                        continue;
                    const std::uint32_t j = g.members[k];
                    if (j != i && proxies[j].object != p.object) AddPair(i, j);
                }
            }
        }
    }

    void Step() {
        ChooseBroadPhase();
        for (std::uint32_t slot : live) {
            Proxy& p = proxies[slot];
            const Transform& t = p.object->transform();
            Vec3 at = t.position();
            float rotation = t.rotation();
            if (at.x == p.position.x && at.y == p.position.y && rotation == p.rotation) continue;
            if (!p.moved) moved.push_back(slot);
            p.moved = true;
            if (Place(p, at, rotation)) toQuery.push_back(slot);
        }
        if (useTree) {
            for (std::uint32_t slot : toQuery) {
                querySlot = slot;
                tree.Query(this, tree.GetFatAABB(proxies[slot].treeId));
            }
        } else {
            FindPairsByGroups();
        }
        toQuery.clear();
        const std::size_t first = events.size();
        for (size_t i = pairs.size(); i-- > 0;) {
            Pair& pr = pairs[i];
            const Proxy& a = proxies[pr.a];
            const Proxy& b = proxies[pr.b];
            if (!a.moved && !b.moved && !pr.fresh) continue;
            pr.fresh = false;
            if (!b2TestOverlap(BoxOf(a), BoxOf(b))) {
                if (pr.touching) Queue(pr, false);
                RemovePair(i);
                continue;
            }
            const bool touching = b2TestOverlap(a.box, b.box) && Touching(a, b);
            if (touching == pr.touching) continue;
            pr.touching = touching;
            Queue(pr, touching);
        }
        SortEvents(first);
        for (std::uint32_t slot : moved) proxies[slot].moved = false;
        moved.clear();
    }
};

Physics2D::Physics2D() : world_(std::make_unique<World>()) {}
Physics2D::~Physics2D() = default;

std::size_t Physics2D::colliderCount() const {
    return world_->live.size();
}

void Physics2D::AddCollider(Collider2D* c) {
    if (c->proxy < 0) world_->Add(c);
}

void Physics2D::RemoveCollider(Collider2D* c) {
    if (c->proxy >= 0) world_->Remove(c);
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
        } else {
            Collision2D col{other, other->gameObject()};
            c->OnCollisionEnter2D(col);
        }
        if (other->destroyRequested()) return;
    }
}

void Dispatch(Collider2D* a, Collider2D* b, bool begin) {
    if (!a || !b || a->destroyRequested() || b->destroyRequested()) return;
    bool trigger = a->isTrigger || b->isTrigger;
    // An enter needs both colliders still enabled; an exit is told even if one was just disabled.
    if (begin && (!a->isActiveAndEnabled() || !b->isActiveAndEnabled())) return;
    Tell(a, b, begin, trigger);
    if (b->destroyRequested() || a->destroyRequested()) return;
    Tell(b, a, begin, trigger);
}
}  // namespace

void Physics2D::SetTreeThreshold(std::size_t allowedPairs) {
    world_->treeThreshold = allowedPairs;
    world_->membersChanged = true;
}

bool Physics2D::usesTree() const {
    return world_->useTree;
}

void Physics2D::Step() {
    World& w = *world_;
    w.Step();
    // Handlers may destroy objects or toggle colliders (which queues more events): take a copy.
    while (!w.events.empty()) {
        w.dispatching.swap(w.events);
        w.events.clear();
        for (const World::Event& ev : w.dispatching) Dispatch(ev.a.get(), ev.b.get(), ev.begin);
        w.dispatching.clear();
    }
}

// ---- colliders ----

REGISTER_COMPONENT(BoxCollider2D);
REGISTER_COMPONENT(CircleCollider2D);

Collider2D::~Collider2D() {
    if (proxy >= 0) gameObject()->scene().physics().RemoveCollider(this);
}

void Collider2D::OnEnable() {
    gameObject()->scene().physics().AddCollider(this);
}
void Collider2D::OnDisable() {
    gameObject()->scene().physics().RemoveCollider(this);
}

void Collider2D::Fields(FieldReader& r) {
    r.Field("isTrigger", isTrigger);
    r.Field("offset", offset);
    int category = static_cast<int>(categoryBits), mask = static_cast<int>(maskBits);
    r.Field("categoryBits", category);
    r.Field("maskBits", mask);
    categoryBits = static_cast<std::uint32_t>(category);
    maskBits = static_cast<std::uint32_t>(mask);
}

void BoxCollider2D::Fields(FieldReader& r) {
    Collider2D::Fields(r);
    r.Field("size", size);
}

const b2Shape* BoxCollider2D::BuildShape(b2PolygonShape& polygon, b2CircleShape& /*circle*/,
                                         Vec3 s) const {
    polygon.SetAsBox(std::max(0.001f, size.x * std::abs(s.x) / 2),
                     std::max(0.001f, size.y * std::abs(s.y) / 2),
                     b2Vec2(offset.x * s.x, offset.y * s.y), 0);
    return &polygon;
}

void CircleCollider2D::Fields(FieldReader& r) {
    Collider2D::Fields(r);
    r.Field("radius", radius);
}

const b2Shape* CircleCollider2D::BuildShape(b2PolygonShape& /*polygon*/, b2CircleShape& circle,
                                            Vec3 s) const {
    circle.m_radius = std::max(0.001f, radius * std::max(std::abs(s.x), std::abs(s.y)));
    circle.m_p.Set(offset.x * s.x, offset.y * s.y);
    return &circle;
}
