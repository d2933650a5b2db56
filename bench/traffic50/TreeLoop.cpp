// traffic-50 on Box2D's b2DynamicTree alone: MoveProxy with the step's displacement, queries for
// the proxies the tree re-inserted, b2TestOverlap for the pairs with a moving side.
#include <box2d/box2d.h>

#include "HandLoops.h"

namespace {

// Counts begin events from a list of candidate pairs kept between steps, so a touch that lasts
// counts once. Each step copies the new poses into transforms and proxies, lets the tree queries
// add pairs, tests the pairs, then swaps out stream cars that reached their own end trigger.
// Creating a proxy queues its slot, so the first step queries every slot and a respawned car is
// looked up in the step after its creation.
class TreeLoop {
  public:
    TreeLoop(const Scenario& s, RunResult& out) : kin_(s), tally_{out} {
        for (int i = 0; i < Kinematics::kCount; ++i) {
            const PathPoint h = Kinematics::HalfSize(i);
            shapes_[static_cast<size_t>(i)].SetAsBox(h.x, h.y);
            Create(i);
        }
        pairs_.reserve(256);
        toQuery_.reserve(Kinematics::kCount);
    }

    void Step() {
        kin_.Move();
        for (int i = 0; i < Kinematics::kMovers; ++i) {
            const Kinematics::Pose& p = kin_.pose(i);
            b2Transform& xf = xf_[static_cast<size_t>(i)];
            // Exact comparison works because xf_ holds the very floats of the last pose. Slots
            // from kMovers on are never written here and stay false.
            moved_[static_cast<size_t>(i)] =
                p.x != xf.p.x || p.y != xf.p.y || p.c != xf.q.c || p.s != xf.q.s;
            if (!moved_[static_cast<size_t>(i)]) continue;
            const b2Vec2 d(p.x - xf.p.x, p.y - xf.p.y);
            xf.p.Set(p.x, p.y);
            xf.q.c = p.c;
            xf.q.s = p.s;
            b2AABB box;
            shapes_[static_cast<size_t>(i)].ComputeAABB(&box, xf, 0);
            if (tree_.MoveProxy(proxy_[static_cast<size_t>(i)], box, d)) toQuery_.push_back(i);
        }
        for (int i : toQuery_) {
            querySlot_ = i;
            tree_.Query(this, tree_.GetFatAABB(proxy_[static_cast<size_t>(i)]));
        }
        // Must come before the recycling below, whose Create queues the new proxy for the next
        // step.
        toQuery_.clear();
        // Goes from the back because RemovePair fills the gap with the last pair, which this order
        // has already visited.
        for (size_t k = pairs_.size(); k-- > 0;) {
            Pair& pr = pairs_[k];
            if (!moved_[pr.a] && !moved_[pr.b] && !pr.fresh) continue;
            pr.fresh = false;
            // Once the fat boxes are apart, they can overlap again only after the tree re-inserts
            // one of them, and that queues the query that finds the pair anew.
            if (!b2TestOverlap(tree_.GetFatAABB(proxy_[pr.a]), tree_.GetFatAABB(proxy_[pr.b]))) {
                RemovePair(k);
                continue;
            }
            const bool touching =
                b2TestOverlap(&shapes_[pr.a], 0, &shapes_[pr.b], 0, xf_[pr.a], xf_[pr.b]);
            if (touching && !pr.touching) tally_.Begin(pr.a, pr.b);
            pr.touching = touching;
        }
        for (size_t j = 0; j < tally_.recycle.size(); ++j) {
            if (!tally_.recycle[j]) continue;
            tally_.recycle[j] = false;
            const int slot = Kinematics::kStream + static_cast<int>(j);
            // Pairs name slots, not proxies, so a pair left behind would hand the old car's
            // touching flag to the new one.
            for (size_t k = pairs_.size(); k-- > 0;)
                if (pairs_[k].a == slot || pairs_[k].b == slot) RemovePair(k);
            tree_.DestroyProxy(proxy_[static_cast<size_t>(slot)]);
            kin_.Respawn(static_cast<int>(j));
            Create(slot);
            ++tally_.out.recycles;
        }
    }

    // Called by the tree for every proxy whose fat box overlaps the queried one.
    bool QueryCallback(std::int32_t id) {
        const int other = static_cast<int>(reinterpret_cast<std::uintptr_t>(tree_.GetUserData(id)));
        if (other == querySlot_) return true;
        if (!Scenario::Meet(Kinematics::BitsOf(other), Kinematics::BitsOf(querySlot_))) return true;
        // Ordering the slots gives a pair one cell whichever side was queried, and Tally::Begin
        // needs a < b.
        const int a = std::min(other, querySlot_), b = std::max(other, querySlot_);
        std::int16_t& index = pairIndex_[static_cast<size_t>(a)][static_cast<size_t>(b)];
        if (index != 0) return true;
        pairs_.push_back({static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b)});
        index = static_cast<std::int16_t>(pairs_.size());
        return true;
    }

  private:
    struct Pair {
        std::uint8_t a, b;
        bool touching = false;
        // Forces the first test even when neither side moved in this step.
        bool fresh = true;
    };
    void Create(int i) {
        const Kinematics::Pose& p = kin_.pose(i);
        b2Transform& xf = xf_[static_cast<size_t>(i)];
        xf.p.Set(p.x, p.y);
        xf.q.c = p.c;
        xf.q.s = p.s;
        b2AABB box;
        shapes_[static_cast<size_t>(i)].ComputeAABB(&box, xf, 0);
        proxy_[static_cast<size_t>(i)] =
            tree_.CreateProxy(box, reinterpret_cast<void*>(static_cast<std::uintptr_t>(i)));
        toQuery_.push_back(i);
    }
    // Fills the gap with the last pair: of 5 pairs, removing k = 1 moves pair 4 to place 1 and
    // sets its index to 2.
    void RemovePair(size_t k) {
        pairIndex_[pairs_[k].a][pairs_[k].b] = 0;
        if (k + 1 != pairs_.size()) {
            pairs_[k] = pairs_.back();
            pairIndex_[pairs_[k].a][pairs_[k].b] = static_cast<std::int16_t>(k + 1);
        }
        pairs_.pop_back();
    }

    Kinematics kin_;
    Tally tally_;
    b2DynamicTree tree_;
    std::array<b2PolygonShape, Kinematics::kCount> shapes_;
    std::array<b2Transform, Kinematics::kCount> xf_{};
    std::array<std::int32_t, Kinematics::kCount> proxy_{};
    std::array<bool, Kinematics::kCount> moved_{};
    // Place in pairs_ plus one, 0 when the pair is not listed.
    std::array<std::array<std::int16_t, Kinematics::kCount>, Kinematics::kCount> pairIndex_{};
    std::vector<Pair> pairs_;
    std::vector<int> toQuery_;
    int querySlot_ = 0;
};

}  // namespace

RunResult RunTreeLoop(const Scenario& s, int steps, int warmSteps) {
    RunResult out;
    TreeLoop loop(s, out);
    return TimeSteps(steps, warmSteps, out, loop);
}
