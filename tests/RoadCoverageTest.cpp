// Every level's roads, as the game loads them: both sides of every route and of every other
// road lie on the road's surface, all the way round.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "RoadCover.h"
#include "TestRun.h"
#include "engine/content/ContentDb.h"
#include "engine/loop/Engine.h"
#include "engine/paths/PathCreator.h"
#include "engine/render/RoadRenderer.h"
#include "gameplay/Level.h"

namespace {

void Collect(GameObject* o, std::vector<RoadRenderer*>& out) {
    for (const auto& c : o->components())
        if (auto* r = dynamic_cast<RoadRenderer*>(c.get())) out.push_back(r);
    for (Transform* t : o->transform().children()) Collect(t->gameObject(), out);
}

std::vector<PathCreator*> Chain(const std::vector<Ref<PathCreator>>& refs) {
    std::vector<PathCreator*> out;
    for (const auto& r : refs) out.push_back(r.get());
    return out;
}

struct Gaps {
    int count = 0;
    std::string first;
};

// Samples either side of the chain's centre line every 0.1 units of arc length, 0.3 units out and
// 0.1 short of the road's edge (a point on the edge itself is on or off by rounding), and counts
// those off the road's surface.
Gaps Uncovered(const std::vector<PathCreator*>& chain, const RoadRenderer& road) {
    RoadCover surface(road.strip(), {RoadStrip::kSurface});
    const float edge = road.width / 2 - 0.1f;
    Gaps g;
    for (size_t i = 0; i < chain.size(); ++i) {
        const PathCreator& p = *chain[i];
        for (float d = 0; d <= p.length(); d += 0.1f) {
            Vec3 c = p.GetPointAtDistance(d, EndOfPathInstruction::Stop);
            float a = p.GetRotationAtDistance(d, EndOfPathInstruction::Stop) * kDegToRad;
            Vec2 left{-std::sin(a), std::cos(a)};
            for (float o : {-edge, -0.3f, 0.3f, edge}) {
                Vec3 w{c.x + left.x * o, c.y + left.y * o, 0};
                Vec3 q = road.transform().InverseTransformPoint(w);
                if (surface.Contains({q.x, q.y})) continue;
                if (g.count++ == 0) {
                    std::ostringstream s;
                    s << "path " << i << " at " << d << ", " << o << " to the left: (" << w.x
                      << ", " << w.y << ")";
                    g.first = s.str();
                }
            }
        }
    }
    return g;
}

class RoadCoverage : public testing::Test {
  protected:
    QuietLog quiet_;
    void SetUp() override {
        db.Load(FARELANE_SOURCE_CONTENT);
        engine.SetContent(&db);
    }
    Engine engine;
    ContentDb db;
};

TEST_F(RoadCoverage, EveryLevelHasNoGapBesideAnyRoute) {
    int levels = 0;
    for (const auto& [name, unit] : db.templates()) {
        GameObject* root = engine.Instantiate(unit.get(), {0, 0, 0});
        auto* level = root->GetComponent<Level>();
        if (!level) continue;
        ++levels;
        SCOPED_TRACE(name);
        std::vector<RoadRenderer*> roads;
        Collect(root, roads);
        std::vector<PathCreator*> route = Chain(level->pathCreator);
        // The route is drawn by a road along exactly its paths.
        bool routeDrawn = false;
        for (RoadRenderer* road : roads) {
            if (road->pass == RoadRenderer::kEdges) continue;
            std::vector<PathCreator*> chain = Chain(road->paths);
            routeDrawn = routeDrawn || chain == route;
            ASSERT_GT(road->strip().layer(RoadStrip::kSurface).count, 0)
                << road->gameObject()->name;
            Gaps g = Uncovered(chain, *road);
            EXPECT_EQ(g.count, 0) << road->gameObject()->name << ": first " << g.first;
        }
        EXPECT_TRUE(routeDrawn);
    }
    EXPECT_GE(levels, 6);
}

// The sampling itself finds a gap: the same route beside a road one unit too narrow.
TEST_F(RoadCoverage, ARoadNarrowerThanTheSamplesIsCaught) {
    GameObject* root = engine.Instantiate(db.FindTemplate("Level04"), {0, 0, 0});
    auto* level = root->GetComponent<Level>();
    ASSERT_NE(level, nullptr);
    std::vector<RoadRenderer*> roads;
    Collect(root, roads);
    ASSERT_FALSE(roads.empty());
    RoadRenderer* road = roads.front();
    const float width = road->width;
    road->width = width - 0.4f;  // samples 0.1 inside the true edge fall off it
    road->Rebuild();
    road->width = width;
    Gaps g = Uncovered(Chain(level->pathCreator), *road);
    // Every sample near the edge, on both sides, all along the route.
    float length = 0;
    for (PathCreator* p : Chain(level->pathCreator)) length += p->length();
    EXPECT_GT(g.count, static_cast<int>(2 * length / 0.1f * 0.9f));
}

}  // namespace
