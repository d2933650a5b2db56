#pragma once
#include <cstddef>
#include <memory>

#include "engine/physics/Collider2D.h"

// Overlap detection for colliders that the game places itself. Nothing in the game ever gets a
// physical response, so there is no solver, no islands and no bodies: every enabled collider is
// a Box2D shape, and each fixed step
//   1. places the shapes of the objects that moved,
//   2. finds new candidate pairs (the filter allows them, their boxes overlap): for the few
//      dozen colliders of a level by testing each collider that moved against those its filter
//      meets; once the filters allow more than the threshold's pairs, through Box2D's dynamic
//      tree, where a proxy is
//      fattened along this step's displacement, so a car going straight stays inside its tree
//      box for several steps (a jump of more than kTeleport is a teleport: no fattening) and
//      only the proxies that left their boxes are queried,
//   3. tests the pairs with a side that moved, or that are new, with Box2D's b2TestOverlap,
//   4. delivers the enter and exit events to both sides, after the step, ordered by the pair's
//      slots (given as colliders are enabled), so that the broad phase never decides which
//      contact the game hears first.
// An overlap is reported in the step in which it begins or ends, at the positions the objects
// have in that step; what a collider passes over between two steps (a teleport, a fast car) is
// not seen.
class Physics2D {
  public:
    Physics2D();
    ~Physics2D();

    void AddCollider(Collider2D* c);
    void RemoveCollider(Collider2D* c);
    // Places the shapes, updates the pairs, then delivers the queued contact events. Nothing in
    // a step depends on its length: contacts are overlaps of the shapes where they stand.
    void Step();
    std::size_t colliderCount() const;

    // A jump longer than this within one step is a teleport.
    static constexpr float kTeleport = 2.0f;
    // Beyond this many pairs allowed by the filters among the enabled colliders the tree finds
    // the pairs (about 350 colliders that all meet each other: with fat boxes the groups win up
    // to about 400; bench/PhysicsBench.cpp).
    static constexpr std::size_t kTreeThreshold = 60000;
    void SetTreeThreshold(std::size_t allowedPairs);
    bool usesTree() const;

  private:
    struct World;
    std::unique_ptr<World> world_;
};
