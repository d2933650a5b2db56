// The engine's own costs: scene loads, fixed steps with bodies and sensors, path lookups, tween
// and routine updates, and the allocation count of a steady-state fixed step (must be 0).
#include <benchmark/benchmark.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "AllocCounter.h"
#include "Budget.h"
#include "engine/content/ContentDb.h"
#include "engine/loop/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/paths/PathCreator.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"

namespace {

// Keeps its object moving within 8 units of the origin on both axes; the factor 0.7 gives y a
// slower angle than x, so the track is no plain circle.
class Spinner : public Component {
  public:
    float phase = 0;
    void FixedUpdate() override {
        phase += 0.02f;
        transform().localPosition = {8 * std::cos(phase + seed), 8 * std::sin(phase * 0.7f + seed),
                                     0};
    }
    // Added to both angles, so bodies with different seeds are at different points in the same
    // step.
    float seed = 0;
};

// Builds the scene's JSON text with the objects in rows of 40: object 85 stands at (5, 2).
std::string SceneOf(int objects) {
    std::string s = R"({"version":1,"name":"Big","objects":[)";
    for (int i = 0; i < objects; ++i) {
        if (i) s += ",";
        s += R"({"name":"o)" + std::to_string(i) + R"(","position":[)" + std::to_string(i % 40) +
             "," + std::to_string(i / 40) +
             R"(],"components":[{"type":"RectTransform","size":[10,10]}]})";
    }
    return s + "]}";
}

void BM_SceneLoad500Objects(benchmark::State& state) {
    Debug::SetEcho(false);
    ContentDb db;
    // The text is built and added once, before the loop, so making it is not part of the timed
    // load.
    db.AddFile("scenes/Big.json", SceneOf(500));
    Engine engine;
    engine.SetContent(&db);
    engine.SetVirtualClock(true);
    for (auto _ : state) {
        engine.LoadSceneNow("Big");
        benchmark::DoNotOptimize(engine.scene().objectCount());
    }
}
BENCHMARK(BM_SceneLoad500Objects)->Unit(benchmark::kMicrosecond);

// The world both fixed-step benchmarks use: 50 moving boxes and a row of 10 still triggers at x =
// -9, -7 and so on up to 9.
struct BodiesWorld {
    Engine engine;
    BodiesWorld() {
        engine.SetVirtualClock(true);
        for (int i = 0; i < 50; ++i) {
            GameObject* o = engine.scene().CreateObject("car" + std::to_string(i));
            auto* s = o->AddComponent<Spinner>();
            s->seed = static_cast<float>(i) * 0.37f;
            o->AddComponent<BoxCollider2D>();
        }
        for (int i = 0; i < 10; ++i) {
            GameObject* o = engine.scene().CreateObject("area" + std::to_string(i));
            o->transform().localPosition = {static_cast<float>(i * 2 - 9), 0, 0};
            o->AddComponent<BoxCollider2D>()->isTrigger = true;
        }
        for (int i = 0; i < 120; ++i) engine.Frame(1.0 / 60);  // warm: contacts and pools exist
    }
    // Moves the bodies first, so the physics step works on this step's positions. The rest of a
    // frame is left out.
    void Step() {
        engine.scene().FixedUpdateAll();
        engine.physics().Step();
    }
};

void BM_FixedStep50Bodies10Sensors(benchmark::State& state) {
    BodiesWorld w;
    for (auto _ : state) w.Step();
}
BENCHMARK(BM_FixedStep50Bodies10Sensors)->Unit(benchmark::kMicrosecond);

void BM_FixedStepHeapAllocations(benchmark::State& state) {
    BodiesWorld w;
    // Read after the world is built and warmed, so setup is not counted. This is the whole
    // program's total, so an allocation on another thread would show too.
    std::size_t before = alloc_counter::Count();
    std::size_t steps = 0;
    for (auto _ : state) {
        w.Step();
        ++steps;
    }
    std::size_t allocs = alloc_counter::Count() - before;
    state.counters["allocs_per_step"] =
        static_cast<double>(allocs) / static_cast<double>(steps ? steps : 1);
    // Tests the total and not the rate: a single allocation in 5000 steps shows as 0.0002 a step
    // and still misses the budget.
    if (allocs != 0)
        budget::Miss("fixed step, 50 bodies", std::to_string(allocs) + " allocations, budget 0");
}
// With a fixed count the library calls the function once; left to find a count itself, it may call
// it several times, and each call could record the miss again.
BENCHMARK(BM_FixedStepHeapAllocations)->Iterations(5000);

void BM_PathLookup(benchmark::State& state) {
    Engine engine;
    GameObject* o = engine.scene().CreateObject("path");
    auto* p = o->AddComponent<PathCreator>();
    p->SetPoints({{0, 0}, {3, 0}, {6, 3}, {6, 6}, {6, 9}, {3, 12}, {0, 12}, {-3, 12}, {-6, 9}},
                 true);
    float d = 0;
    for (auto _ : state) {
        // The distance is not wrapped, so a long run also asks for points beyond the path's
        // length.
        d += 0.15f;
        benchmark::DoNotOptimize(p->GetPointAtDistance(d));
        benchmark::DoNotOptimize(p->GetRotationAtDistance(d));
    }
}
BENCHMARK(BM_PathLookup);

void BM_TweenUpdate100(benchmark::State& state) {
    Engine engine;
    engine.SetVirtualClock(true);
    std::vector<GameObject*> objs;
    for (int i = 0; i < 100; ++i) objs.push_back(engine.scene().CreateObject("t"));
    for (auto _ : state) {
        state.PauseTiming();
        // Starting the tweens and clearing them are kept out of the timing, so each pass measures
        // one Update over 100 new tweens. Without the Clear they would pile up from pass to pass.
        for (GameObject* o : objs) Tweens().Move(o, {5, 5, 0}, 10.0f).SetEase(Ease::OutBack);
        state.ResumeTiming();
        engine.tweens().Update(1.0f / 60);
        state.PauseTiming();
        engine.tweens().Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TweenUpdate100);

class Looper : public Component {
  public:
    // Never finishes and does nothing between waits, so the time measured is that of resuming and
    // suspending 100 routines.
    Routine Loop() {
        for (;;) co_await NextFrame();
    }
};

void BM_RoutineUpdate100(benchmark::State& state) {
    Engine engine;
    engine.SetVirtualClock(true);
    for (int i = 0; i < 100; ++i) {
        auto* l = engine.scene().CreateObject("r")->AddComponent<Looper>();
        l->StartCoroutine(l->Loop());
    }
    engine.Frame(1.0 / 60);
    double now = 1;
    for (auto _ : state) {
        // Time is moved on by hand, one frame a pass, as no engine frame runs in the loop.
        now += 1.0 / 60;
        engine.routines().Update(now);
    }
}
BENCHMARK(BM_RoutineUpdate100);

}  // namespace
