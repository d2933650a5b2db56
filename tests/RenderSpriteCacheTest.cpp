// Finding sprites on disk, rasterising them at a few sizes, and missing art.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "TestRun.h"
#include "engine/content/ContentDb.h"
#include "engine/loop/Engine.h"
#include "engine/loop/RenderSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteCache.h"
#include "engine/render/SpriteRenderer.h"

namespace fs = std::filesystem;

namespace {

class RenderSpriteCache : public ::testing::Test {
  protected:
    QuietLog quiet_;
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("farelane_sprites_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_ / "sprites");
        std::ofstream(dir_ / "sprites" / "bar.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="16" viewBox="0 0 64 16">)"
               R"(<rect width="64" height="16" fill="#ffcc00"/></svg>)";
        target_ = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(target_);
    }
    void TearDown() override {
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(target_);
        fs::remove_all(dir_);
    }
    fs::path dir_;
    SDL_Surface* target_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

TEST_F(RenderSpriteCache, RasterSizesComeInSteps) {
    struct Case {
        float px;
        int size;
    };
    const Case cases[] = {{0, 0},     {-3, 0},    {1, 32},    {32, 32},     {33, 64},
                          {250, 256}, {257, 288}, {600, 640}, {1000, 1024}, {5000, 2048}};
    for (const Case& c : cases) EXPECT_EQ(SpriteCache::RasterStep(c.px), c.size) << c.px;
}

TEST_F(RenderSpriteCache, OneTexturePerStepAndNaturalSizeFromTheFile) {
    SpriteCache cache(renderer_, dir_.string());
    int w = 0, h = 0;
    ASSERT_TRUE(cache.NaturalSize("bar", &w, &h));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 16);
    SDL_Texture* a = cache.Get("bar", 100, 25);
    ASSERT_NE(a, nullptr);
    // Turning or sliding by a few pixels reuses the raster; a much bigger size makes a new one.
    EXPECT_EQ(cache.Get("bar", 110, 27), a);
    int tw, th;
    SDL_QueryTexture(a, nullptr, nullptr, &tw, &th);
    EXPECT_EQ(tw, 128);
    EXPECT_EQ(th, 32);  // the art's own aspect ratio
    SDL_Texture* big = cache.Get("bar", 200, 50);
    EXPECT_NE(big, a);
    SDL_QueryTexture(big, nullptr, nullptr, &tw, &th);
    EXPECT_GE(tw, 200);
    // Drawn huge, the raster stops at four times the art's own size and is stretched.
    SDL_QueryTexture(cache.Get("bar", 6000, 1500), nullptr, nullptr, &tw, &th);
    EXPECT_EQ(tw, 256);
    EXPECT_EQ(th, 64);
    // Stretched sizes still cover both sides.
    SDL_Texture* tall = cache.Get("bar", 64, 64);
    SDL_QueryTexture(tall, nullptr, nullptr, &tw, &th);
    EXPECT_GE(th, 64);
}

// A sprite popping up on the screen is drawn from the raster it has while its size changes, and
// gets its own raster only where the size holds; a sprite that was not on the screen, or one far
// bigger than anything held, is rasterised at once.
TEST_F(RenderSpriteCache, SizeChangingFromFrameToFrameWaitsToSettle) {
    SpriteCache cache(renderer_, dir_.string());
    auto width = [](SDL_Texture* t) {
        int w = 0, h = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        return w;
    };
    EXPECT_EQ(width(cache.Get("bar", 40, 10)), 64);  // first drawn: its own size at once
    cache.EndFrame();
    struct Step {
        float px;    // drawn this wide in the next frame
        int raster;  // width of the texture it is drawn from
    };
    const Step pop[] = {
        {50, 64},   {70, 64},   {100, 64},                // growing: stretched from 64
        {140, 160},                                       // beyond twice 64: rasterised now
        {100, 160}, {100, 160}, {100, 160}, {100, 160},   // settling back: shrunk from 160
        {100, 160}, {100, 160}, {100, 160}, {100, 160},   // eight frames at 128 ...
        {100, 128}, {100, 128},                           // ... then its own raster
    };
    for (const Step& s : pop) {
        EXPECT_EQ(width(cache.Get("bar", s.px, s.px / 4)), s.raster) << s.px;
        cache.EndFrame();
    }
    EXPECT_EQ(cache.textureCount(), 3u);  // 64, 160, 128: none for the steps between
    // Not drawn the frame before: the size it appears at is rasterised at once.
    cache.EndFrame();
    EXPECT_EQ(width(cache.Get("bar", 180, 45)), 192);
}

TEST_F(RenderSpriteCache, MissingSpriteIsLoggedOnceAndDrawsNothing) {
    ContentDb db;
    db.Load(dir_.string());
    Engine engine;
    engine.SetVirtualClock(true);
    engine.SetContent(&db);
    int logs = 0;
    engine.trace().AddListener([&](const std::string& kind, const nlohmann::json& line) {
        if (kind == "log" && line["text"].get<std::string>().find("car_99") != std::string::npos)
            ++logs;
    });
    engine.scene().CreateObject("Cam")->AddComponent<Camera>()->backgroundColor = {0, 0, 0, 1};
    engine.scene().CreateObject("Ghost")->AddComponent<SpriteRenderer>()->sprite = "car_99";
    engine.Frame(1.0 / 60);
    for (int i = 0; i < 3; ++i) {
        SDL_Surface* s = RenderPicture(engine);
        ASSERT_NE(s, nullptr);
        Uint8 r, g, b;
        SDL_GetRGB(static_cast<Uint32*>(s->pixels)[640 * (s->pitch / 4) + 360], s->format, &r, &g,
                   &b);
        EXPECT_EQ(r + g + b, 0);
        SDL_FreeSurface(s);
    }
    // Each picture has its own cache: once per picture, never per frame of the same one.
    SpriteCache cache(renderer_, dir_.string());
    int before = logs;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(cache.Get("car_99", 50, 50), nullptr);
    EXPECT_EQ(logs - before, 1);
}

TEST_F(RenderSpriteCache, ExistenceIsCaseExactAndContentChecksNameTheField) {
    EXPECT_TRUE(SpriteExists(dir_.string(), "bar"));
    EXPECT_FALSE(SpriteExists(dir_.string(), "Bar"));
    EXPECT_FALSE(SpriteExists(dir_.string(), ""));
    ContentDb db;
    db.Load(dir_.string());
    db.AddFile("scenes/S.json", R"({"version":1,"name":"S","objects":[
        {"name":"Ok","components":[{"type":"SpriteRenderer","sprite":"bar"}]},
        {"name":"Bad","components":[{"type":"SpriteRenderer","sprite":"Bar"}]}]})");
    auto missing = FindMissingSprites(db);
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_NE(missing[0].find("scenes/S.json: /objects/1/components/0/sprite"), std::string::npos)
        << missing[0];
    EXPECT_NE(missing[0].find("\"Bar\""), std::string::npos) << missing[0];
}

}  // namespace
