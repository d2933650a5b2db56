// The natural size of an SVG sprite, read from its root element without rasterising it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestRun.h"
#include "engine/platform/Trace.h"
#include "engine/render/SpriteCache.h"

namespace fs = std::filesystem;

namespace {

// Feeds small SVG texts to a SpriteCache and checks the width and height it reports. Each row of
// the table becomes a test of its own, which writes its text to a temporary sprites folder, opens
// a cache on that folder with a software renderer, asks for the size and then for a picture. The
// cache lives in an inner scope so that it is gone before its renderer and folder are.
struct Case {
    const char* name;
    const char* svg;
    int w, h;  // 0: no picture
};

// Fractions go up to the next whole pixel: 12.2 by 7.5 gives 13 by 8, although the rect inside is
// 12 by 7. The stroke-width row puts a 3 before the real width, which must still come out as 30.
const Case kCases[] = {
    {"plain",
     R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="16"><rect width="64" height="16"/></svg>)",
     64, 16},
    {"px",
     R"(<svg xmlns="http://www.w3.org/2000/svg" width="40px" height="20px"><rect width="40" height="20"/></svg>)",
     40, 20},
    {"stroke-width first",
     R"(<svg stroke-width="3" xmlns="http://www.w3.org/2000/svg" width="30" height="10"><rect width="30" height="10"/></svg>)",
     30, 10},
    {"fraction rounds up",
     R"(<svg xmlns="http://www.w3.org/2000/svg" width="12.2" height="7.5"><rect width="12" height="7"/></svg>)",
     13, 8},
    {"no size: rasterised to learn it",
     R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 50 25"><rect width="50" height="25"/></svg>)",
     50, 25},
};

class SpriteSize : public ::testing::TestWithParam<Case> {};

TEST_P(SpriteSize, ComesFromTheRootElement) {
    QuietLog quiet;
    fs::path dir = fs::temp_directory_path() / ("farelane_svgsize_" + std::to_string(::getpid()));
    fs::create_directories(dir / "sprites");
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // cache looks for it.
    std::ofstream(dir / "sprites" / "s.svg") << GetParam().svg;
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    {
        SpriteCache cache(renderer, dir.string());
        int w = 0, h = 0;
        ASSERT_TRUE(cache.NaturalSize("s", &w, &h)) << GetParam().name;
        EXPECT_EQ(w, GetParam().w) << GetParam().name;
        EXPECT_EQ(h, GetParam().h) << GetParam().name;
        EXPECT_NE(cache.Get("s", 32, 32), nullptr) << GetParam().name;
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Table, SpriteSize, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string n = info.param.name;
    // Test names can't hold spaces or punctuation, so "fraction rounds up" becomes
    // "fraction_rounds_up". The cast keeps isalnum defined for negative char values.
    for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

}  // namespace
