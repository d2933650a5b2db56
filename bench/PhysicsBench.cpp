// Where the physics should switch from finding pairs by the collider groups to the tree: a
// level-sized field (60 x 40) of moving cars and still triggers under the default filter (each
// collider meets every other), stepped with either broad phase. The number of allowed pairs at
// which the tree starts to win is Physics2D::kTreeThreshold.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "engine/loop/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"

namespace {

// Goes round a circle of radius 4 at 3.4 units a second, as a path car does.
class Circler : public Component {
  public:
    Vec3 centre{};
    float phase = 0;
    void FixedUpdate() override {
        phase += 3.4f / 4 * 0.02f;
        transform().localPosition = {centre.x + 4 * std::cos(phase), centre.y + 4 * std::sin(phase),
                                     0};
        transform().localRotation = phase * 57.29578f + 90;
    }
};

void BM_BroadPhase(benchmark::State& state) {
    const int colliders = static_cast<int>(state.range(0));
    const bool tree = state.range(1) != 0;
    Engine engine;
    engine.SetVirtualClock(true);
    engine.physics().SetTreeThreshold(tree ? 0 : 1u << 30);
    for (int i = 0; i < colliders; ++i) {
        // A loose grid over the field; three of five move.
        const float x = -30 + 60.0f * static_cast<float>((i * 7) % colliders) / colliders;
        const float y = -20 + 40.0f * static_cast<float>((i * 13) % colliders) / colliders;
        GameObject* o = engine.scene().CreateObject("c" + std::to_string(i));
        o->transform().localPosition = {x, y, 0};
        auto* box = o->AddComponent<BoxCollider2D>();
        if (i % 5 < 3) {
            box->size = {2, 1};
            auto* c = o->AddComponent<Circler>();
            c->centre = {x, y, 0};
            c->phase = static_cast<float>(i);
        } else {
            box->size = {2, 2};
            box->isTrigger = true;
        }
    }
    for (int i = 0; i < 60; ++i) engine.Frame(0.02);
    for (auto _ : state) {
        engine.scene().FixedUpdateAll();
        engine.physics().Step();
    }
    state.counters["tree"] = engine.physics().usesTree() ? 1 : 0;
    state.counters["pairs"] = colliders * (colliders - 1) / 2;
}
BENCHMARK(BM_BroadPhase)
    ->ArgsProduct({{16, 32, 48, 64, 96, 128, 192, 256, 384, 512}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
