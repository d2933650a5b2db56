// One frame of a busy screen drawn by the software renderer into the 720 x 1280 picture:
// 300 world sprites (a third of them turned, like cars on bends), 50 UI texts and 50 images.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Budget.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/content/ContentDb.h"
#include "engine/loop/Engine.h"
#include "engine/input/Input.h"
#include "engine/languages/Localization.h"
#include "engine/render/Camera.h"
#include "engine/loop/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/PrefStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/GameData.h"

namespace {

// Fills the scene from index arithmetic instead of random numbers, so each run draws the same
// picture.
void BuildScene(Engine& engine) {
    Scene& s = engine.scene();
    s.CreateObject("Main Camera")->AddComponent<Camera>();
    const char* cars[] = {"car_1", "traffic_1", "traffic_2", "traffic_3",
                          "bus",   "tree_1",    "building_2"};
    for (int i = 0; i < 300; ++i) {
        GameObject* o = s.CreateObject("Sprite" + std::to_string(i));
        // The remainders scatter the sprites over x from -4.5 to 4.4 and y from -8 to 7.9. Sprite
        // 5: 185 % 90 = 5 gives x = -4, and 265 % 160 = 105 gives y = 2.5.
        o->transform().localPosition = {static_cast<float>(i * 37 % 90) / 10 - 4.5f,
                                        static_cast<float>(i * 53 % 160) / 10 - 8, 0};
        if (i % 3 == 0) o->transform().localRotation = static_cast<float>(i * 7 % 360);
        auto* r = o->AddComponent<SpriteRenderer>();
        r->sprite = cars[i % 7];
        // Entries 5 and 6 of the list, the tree and the building, are square; the vehicles are
        // twice as long as they are wide.
        r->size = i % 7 >= 5 ? Vec2{1.2f, 1.2f} : Vec2{1.28f, 0.64f};
        // Five layers taken in turn, so the order of creation is not the order of drawing.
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
        // Makes a child of the canvas with both anchors at the same corner, and returns the object
        // so the caller can add an Image or a Text to it.
        auto place = [&](const std::string& name, Vec2 centre, Vec2 size) {
            GameObject* o = s.CreateObject(name, &canvas->transform());
            auto* rt = o->AddComponent<RectTransform>();
            rt->anchorMin = rt->anchorMax = {0, 0};
            rt->sizeDelta = size;
            rt->SetAnchoredPosition(centre);
            return o;
        };
        // Five columns 150 apart and ten rows 120 apart: element 7 is at (360, 180), and the last,
        // 49, at (660, 1140), inside the 720 x 1280 picture. An image and its text share the
        // place, so they overlap.
        Vec2 at{static_cast<float>(60 + i % 5 * 150), static_cast<float>(60 + i / 5 * 120)};
        place("Image" + std::to_string(i), at, {120, 80})->AddComponent<Image>()->sprite =
            pictures[i % 5];
        auto* t = place("Text" + std::to_string(i), at, {140, 60})->AddComponent<Text>();
        t->fontSize = 28;
        // Built by append: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string&&.
        std::string caption = i % 2 ? "Level " : "+";
        // Odd elements read like "Level 7", even ones like "+148 ĐỒNG" (element 4), so the text
        // drawn includes letters outside ASCII.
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
            // SDL may queue draw calls, so without the flush part of the drawing could fall
            // outside the pass being timed.
            SDL_RenderFlush(r);
            benchmark::DoNotOptimize(target->pixels);
        }
        state.counters["world"] = rs.worldItemsDrawn();
        state.counters["ui"] = rs.uiElementsDrawn();
    }
    // The block above has already ended the RenderSystem, which was given this renderer. The
    // surface goes last, because the software renderer draws into it.
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}
BENCHMARK(BM_RenderFrameSoftware)->Unit(benchmark::kMillisecond);

// One frame of a level as the player sees it while driving (the map, the car, traffic, the
// stations, the progress bar and the canvas), drawn by the software renderer into the 720 x 1280
// picture, on each of the shipped levels. Budget: the median under 4 ms on every one.
void BM_RenderLevelFrameSoftware(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    Debug::SetEcho(false);
    ContentDb db;
    db.Load(FARELANE_SOURCE_CONTENT);
    PrefStore store;
    store.OpenInMemory();
    PlayerPrefs::Attach(&store);
    AudioBackend::Set(std::make_unique<RecordingAudioBackend>(false));
    // Each pass's own time is kept because the budget is on the median, which a mean over the
    // iterations would not give.
    std::vector<double> ms;
    {
        // The engine has a block of its own, so it is gone before the audio backend and the
        // preferences are detached below, while the content and the store outlive it.
        Engine engine;
        engine.SetVirtualClock(true);
        engine.SetContent(&db);
        Localization::Of(engine.scene()).Load(db);
        engine.LoadSceneNow("Gameplay");
        engine.Frame(1.0 / 60);
        // Written between two loads: the first starts the game on the fresh store, and the second
        // brings up the chosen level.
        store.SetInt(GameData::LEVEL, level);
        engine.LoadScene("Gameplay");
        for (int i = 0; i < 90; ++i) engine.Frame(1.0 / 60);
        // A tap at the middle of the picture. Press and release are queued before separate frames,
        // so each gets a frame of its own; the hold after them keeps the car driving.
        Input::QueueDown({360, 640});
        engine.Frame(1.0 / 60);
        Input::QueueUp({360, 640});
        engine.Frame(1.0 / 60);
        Input::QueueHold(true);
        for (int i = 0; i < 60; ++i) engine.Frame(1.0 / 60);  // on the road, traffic about
        SDL_Surface* target =
            SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
        {
            RenderSystem rs(r, FARELANE_SOURCE_CONTENT);
            rs.Draw(engine.scene(), engine.ui());  // rasterise the art once, as a running game has
            SDL_RenderFlush(r);
            // No engine frame runs in this loop, so all passes draw the same moment of the level
            // and their times can be compared.
            for (auto _ : state) {
                auto t0 = std::chrono::steady_clock::now();
                rs.Draw(engine.scene(), engine.ui());
                SDL_RenderFlush(r);
                // The clock is read before the vector can grow, so a reallocation is not part of
                // the sample.
                ms.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                        .count());
                benchmark::DoNotOptimize(target->pixels);
            }
            state.counters["world"] = rs.worldItemsDrawn();
            state.counters["ui"] = rs.uiElementsDrawn();
        }
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(target);
        // Input is reached through static calls and not through this engine, so the hold is
        // cleared here before another benchmark runs.
        Input::Reset();
    }
    AudioBackend::Set(nullptr);
    // PlayerPrefs was given a pointer to the local store, which ends with this function.
    PlayerPrefs::Attach(nullptr);
    std::sort(ms.begin(), ms.end());
    // With an even count this is the upper of the two middle values: for 200 samples, ms[100].
    // With no samples it is 0.
    const double median = ms.empty() ? 0 : ms[ms.size() / 2];
    state.counters["median_ms"] = median;
    if (median >= 4)
        budget::Miss("level " + std::to_string(level) + " frame, software renderer",
                     "median " + std::to_string(median) + " ms, budget < 4 ms");
}
// The fixed count means one call for each level, so a level records its miss at most once in a run
// without repetitions.
BENCHMARK(BM_RenderLevelFrameSoftware)
    ->DenseRange(1, 50)
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

}  // namespace
