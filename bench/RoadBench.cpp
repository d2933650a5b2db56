// Roads: building the strip of a level's route (done once per level load) and drawing it with
// the software renderer (every frame), as the game's camera sees it and with the whole level in
// view; then a whole software-rendered "Gameplay" frame at each level. Drawing allocates nothing.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "AllocCounter.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/content/ContentDb.h"
#include "engine/loop/Engine.h"
#include "engine/languages/Localization.h"
#include "engine/paths/PathCreator.h"
#include "engine/render/Camera.h"
#include "engine/loop/RenderSystem.h"
#include "engine/render/RoadRenderer.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/PrefStore.h"

namespace {

std::string ContentRoot() {
    const char* env = std::getenv("FARELANE_CONTENT");
    return env && *env ? env : FARELANE_SOURCE_CONTENT;
}

RoadRenderer* FindRoad(GameObject* o) {
    if (auto* r = o->GetComponent<RoadRenderer>()) return r;
    for (Transform* t : o->transform().children())
        if (RoadRenderer* r = FindRoad(t->gameObject())) return r;
    return nullptr;
}

std::string LevelName(int n) {
    return "Level0" + std::to_string(n);
}

RoadStyle StyleOf(const RoadRenderer& r) {
    RoadStyle s;
    s.width = r.width;
    s.surfaceColor = r.color;
    s.border = r.border;
    s.borderColor = r.borderColor;
    s.feather = r.feather;
    s.markings = r.markings;
    s.markingColor = r.markingColor;
    s.markingWidth = r.markingWidth;
    s.dashLength = r.dashLength;
    s.dashGap = r.dashGap;
    return s;
}

// Building the route's strip from its paths, as the first load of a level does.
void BM_RoadBuild(benchmark::State& state) {
    Debug::SetEcho(false);
    ContentDb db;
    db.Load(FARELANE_SOURCE_CONTENT);
    Engine engine;
    engine.SetContent(&db);
    GameObject* level =
        engine.Instantiate(db.FindTemplate(LevelName(static_cast<int>(state.range(0)))), {});
    RoadRenderer* road = FindRoad(level);
    if (!road) {
        state.SkipWithError("no road");
        return;
    }
    // The level's paths and its road share one frame.
    std::vector<RoadStrip::Piece> chain;
    for (const auto& p : road->paths) chain.push_back({&p->path(), {}});
    const RoadStyle style = StyleOf(*road);
    RoadStrip s;
    for (auto _ : state) {
        s.Build(chain, style);
        benchmark::DoNotOptimize(s.indices().data());
    }
    state.counters["samples"] = s.sampleCount();
    state.counters["vertices"] = static_cast<double>(s.positions().size());
    state.counters["triangles"] = static_cast<double>(s.indices().size() / 3);
    state.counters["length"] = s.length();
}
BENCHMARK(BM_RoadBuild)->DenseRange(1, 5)->Unit(benchmark::kMicrosecond);

// The same road loaded again (a restart): the strip built before is found and shared.
void BM_RoadRebuildLoadedBefore(benchmark::State& state) {
    Debug::SetEcho(false);
    ContentDb db;
    db.Load(FARELANE_SOURCE_CONTENT);
    Engine engine;
    engine.SetContent(&db);
    RoadRenderer* road = FindRoad(engine.Instantiate(db.FindTemplate(LevelName(5)), {}));
    for (auto _ : state) {
        road->Rebuild();
        benchmark::DoNotOptimize(road->strip().indices().data());
    }
}
BENCHMARK(BM_RoadRebuildLoadedBefore)->Unit(benchmark::kMicrosecond);

// range(1): 0 = the game's view at the start of the route, 1 = the whole level on screen.
void BM_RoadDrawSoftware(benchmark::State& state) {
    Debug::SetEcho(false);
    ContentDb db;
    db.Load(FARELANE_SOURCE_CONTENT);
    Engine engine;
    engine.SetContent(&db);
    GameObject* level =
        engine.Instantiate(db.FindTemplate(LevelName(static_cast<int>(state.range(0)))), {});
    RoadRenderer* road = FindRoad(level);
    auto* cam = engine.scene().CreateObject("Main Camera")->AddComponent<Camera>();
    cam->orthographicSize = state.range(1) ? 30 : 7;
    cam->transform().localPosition = state.range(1) ? Vec3{8, 12, -10} : Vec3{0, 0, -10};
    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    {
        RenderSystem rs(r, FARELANE_SOURCE_CONTENT);
        Painter painter(r, rs.sprites(), rs.fonts());
        const RenderAffine space = cam->viewport().WorldToPicture();
        const Transform& t = road->transform();
        const RenderAffine local =
            space * RenderAffine::TRS({t.position().x, t.position().y}, t.rotation(),
                                      {t.lossyScale().x, t.lossyScale().y});
        road->Draw(painter, local, space, 1);  // the first draw may size its buffers
        SDL_RenderFlush(r);
        std::size_t allocs = 0;
        for (auto _ : state) {
            std::size_t before = alloc_counter::Count();
            road->Draw(painter, local, space, 1);
            allocs += alloc_counter::Count() - before;
            SDL_RenderFlush(r);
            benchmark::DoNotOptimize(target->pixels);
        }
        state.counters["allocs/draw"] =
            static_cast<double>(allocs) / static_cast<double>(state.iterations());
        state.counters["triangles"] = static_cast<double>(road->strip().indices().size() / 3);
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}
BENCHMARK(BM_RoadDrawSoftware)->ArgsProduct({{1, 3, 5}, {0, 1}})->Unit(benchmark::kMicrosecond);

// The whole picture of the "Gameplay" scene at a level, before the first tap: ground, road,
// city, car and start screen. FARELANE_CONTENT can point at another content folder to compare.
void BM_GameplayFrameSoftware(benchmark::State& state) {
    Debug::SetEcho(false);
    ContentDb db;
    db.Load(ContentRoot());
    PrefStore store;
    store.OpenInMemory();
    PlayerPrefs::Attach(&store);
    PlayerPrefs::SetInt("IsGameStartedFirstTime", 1);
    PlayerPrefs::SetInt("Level", static_cast<int>(state.range(0)));
    AudioBackend::Set(std::make_unique<RecordingAudioBackend>(false));
    {
        Engine engine;
        engine.SetVirtualClock(true);
        engine.SetContent(&db);
        Localization::Of(engine.scene()).Load(db);
        engine.LoadSceneNow("Gameplay");
        engine.Frame(1.0 / 60);
        engine.Frame(1.0 / 60);
        SDL_Surface* target =
            SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
        {
            RenderSystem rs(r, ContentRoot());
            rs.Draw(engine.scene(), engine.ui());  // rasterise the art once
            SDL_RenderFlush(r);
            for (auto _ : state) {
                rs.Draw(engine.scene(), engine.ui());
                SDL_RenderFlush(r);
                benchmark::DoNotOptimize(target->pixels);
            }
            state.counters["world"] = rs.worldItemsDrawn();
        }
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(target);
    }
    AudioBackend::Set(nullptr);
    PlayerPrefs::Attach(nullptr);
}
BENCHMARK(BM_GameplayFrameSoftware)->DenseRange(1, 5)->Unit(benchmark::kMicrosecond);

}  // namespace
