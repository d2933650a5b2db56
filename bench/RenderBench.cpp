// One frame of a busy screen drawn by the software renderer into the 720 x 1280 picture:
// 300 world sprites (a third of them turned, like cars on bends), 50 UI texts and 50 images.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

void BuildScene(Engine& engine) {
    Scene& s = engine.scene();
    s.CreateObject("Main Camera")->AddComponent<Camera>();
    const char* cars[] = {"car_1", "traffic_1", "traffic_2", "traffic_3",
                          "bus",   "tree_1",    "building_2"};
    for (int i = 0; i < 300; ++i) {
        GameObject* o = s.CreateObject("Sprite" + std::to_string(i));
        o->transform().localPosition = {static_cast<float>(i * 37 % 90) / 10 - 4.5f,
                                        static_cast<float>(i * 53 % 160) / 10 - 8, 0};
        if (i % 3 == 0) o->transform().localRotation = static_cast<float>(i * 7 % 360);
        auto* r = o->AddComponent<SpriteRenderer>();
        r->sprite = cars[i % 7];
        r->size = i % 7 >= 5 ? Vec2{1.2f, 1.2f} : Vec2{1.28f, 0.64f};
        r->sortingOrder = i % 5;
    }
    GameObject* canvas = s.CreateObject("Canvas");
    auto* crt = canvas->AddComponent<RectTransform>();
    crt->anchorMin = {0, 0};
    crt->anchorMax = {1, 1};
    crt->sizeDelta = {0, 0};
    canvas->AddComponent<Canvas>();
    const char* pictures[] = {"panel", "button_green", "icon_coin", "icon_star", "bar_box"};
    for (int i = 0; i < 50; ++i) {
        auto place = [&](const std::string& name, Vec2 centre, Vec2 size) {
            GameObject* o = s.CreateObject(name, &canvas->transform());
            auto* rt = o->AddComponent<RectTransform>();
            rt->anchorMin = rt->anchorMax = {0, 0};
            rt->sizeDelta = size;
            rt->SetAnchoredPosition(centre);
            return o;
        };
        Vec2 at{static_cast<float>(60 + i % 5 * 150), static_cast<float>(60 + i / 5 * 120)};
        place("Image" + std::to_string(i), at, {120, 80})->AddComponent<Image>()->sprite =
            pictures[i % 5];
        auto* t = place("Text" + std::to_string(i), at, {140, 60})->AddComponent<Text>();
        t->fontSize = 28;
        // Built by append: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string&&.
        std::string caption = i % 2 ? "Level " : "+";
        caption += std::to_string(i % 2 ? i : i * 37);
        if (i % 2 == 0) caption += " ĐỒNG";
        t->SetText(caption);
    }
}

void BM_RenderFrameSoftware(benchmark::State& state) {
    Debug::SetEcho(false);
    Engine engine;
    engine.SetVirtualClock(true);
    BuildScene(engine);
    engine.Frame(1.0 / 60);
    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    {
        RenderSystem rs(r, FARELANE_SOURCE_CONTENT);
        rs.Draw(engine.scene(), engine.ui());  // rasterise the art once, as a running game has
        SDL_RenderFlush(r);
        for (auto _ : state) {
            rs.Draw(engine.scene(), engine.ui());
            SDL_RenderFlush(r);
            benchmark::DoNotOptimize(target->pixels);
        }
        state.counters["world"] = rs.worldItemsDrawn();
        state.counters["ui"] = rs.uiElementsDrawn();
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}
BENCHMARK(BM_RenderFrameSoftware)->Unit(benchmark::kMillisecond);

}  // namespace
