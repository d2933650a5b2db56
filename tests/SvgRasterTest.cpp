// The game's own SVG rasteriser: every picture of the content comes out as SDL_image drew it,
// sizes follow SDL_image's rules, and text that is no drawable picture gives no surface.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/render/SvgRaster.h"

namespace {

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Both as 32-bit RGBA, compared row by row (pitches may differ).
bool SamePixels(SDL_Surface* a, SDL_Surface* b, std::string* why) {
    if (!a || !b) return *why = "no surface", false;
    if (a->w != b->w || a->h != b->h) {
        *why = std::to_string(a->w) + "x" + std::to_string(a->h) + " against " +
               std::to_string(b->w) + "x" + std::to_string(b->h);
        return false;
    }
    SDL_Surface* ca = SDL_ConvertSurfaceFormat(a, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_Surface* cb = SDL_ConvertSurfaceFormat(b, SDL_PIXELFORMAT_RGBA32, 0);
    bool same = ca && cb;
    for (int y = 0; same && y < ca->h; ++y)
        same = std::memcmp(static_cast<char*>(ca->pixels) + y * ca->pitch,
                           static_cast<char*>(cb->pixels) + y * cb->pitch, ca->w * 4) == 0;
    if (!same) *why = "pixels differ";
    SDL_FreeSurface(ca);
    SDL_FreeSurface(cb);
    return same;
}

TEST(SvgRaster, EveryContentPictureMatchesSdlImage) {
    const std::filesystem::path dir = std::filesystem::path(FARELANE_SOURCE_CONTENT) / "sprites";
    int pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".svg") continue;
        ++pictures;
        const std::string svg = ReadFile(entry.path());
        // Natural size, a larger side as the sprite cache asks for, both sides given.
        for (auto [w, h] : {std::pair{0, 0}, {96, 0}, {0, 288}, {50, 70}}) {
            SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
            SDL_Surface* theirs = IMG_LoadSizedSVG_RW(rw, w, h);
            SDL_RWclose(rw);
            SDL_Surface* ours = RasteriseSvg(svg.data(), svg.size(), w, h);
            std::string why;
            EXPECT_TRUE(SamePixels(ours, theirs, &why))
                << entry.path().filename() << " at " << w << "x" << h << ": " << why;
            SDL_FreeSurface(ours);
            SDL_FreeSurface(theirs);
        }
    }
    EXPECT_GT(pictures, 50);
}

TEST(SvgRaster, SizesKeepTheAspectRatio) {
    const std::string svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">)"
        R"(<rect x="0" y="0" width="40" height="20" fill="#ff0000"/></svg>)";
    struct Case {
        int w, h, wantW, wantH;
    } cases[] = {
        {0, 0, 40, 20},     // its own size
        {80, 0, 80, 40},    // the width given
        {0, 10, 20, 10},    // the height given
        {100, 100, 100, 50},  // fitted inside both
        {30, 30, 30, 15},
        {3, 0, 3, 2},       // a fractional side rounds up
    };
    for (const Case& c : cases) {
        SDL_Surface* s = RasteriseSvg(svg.data(), svg.size(), c.w, c.h);
        ASSERT_NE(s, nullptr) << c.w << "x" << c.h;
        EXPECT_EQ(s->w, c.wantW) << c.w << "x" << c.h;
        EXPECT_EQ(s->h, c.wantH) << c.w << "x" << c.h;
        // Drawn, not just allocated: a pixel well inside is the rectangle's red, opaque.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        const auto* px = static_cast<const unsigned char*>(rgba->pixels) +
                         (rgba->h / 4) * rgba->pitch + (rgba->w / 2) * 4;
        EXPECT_EQ(px[0], 255);
        EXPECT_EQ(px[1], 0);
        EXPECT_EQ(px[3], 255);
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(s);
    }
}

TEST(SvgRaster, TextThatIsNoDrawablePictureGivesNoSurface) {
    const char* cases[] = {
        "",
        "not a picture at all",
        "<svg></svg>",                                   // nothing in it, so no size
        R"(<svg width="0" height="0"></svg>)",
        // A side far beyond any screen: refused instead of asking for gigabytes.
        R"(<svg width="100000" height="100000"><rect width="10" height="10"/></svg>)",
    };
    for (const char* text : cases) {
        SDL_Surface* s = RasteriseSvg(text, std::strlen(text));
        EXPECT_EQ(s, nullptr) << text;
        SDL_FreeSurface(s);
    }
    EXPECT_EQ(RasteriseSvg(nullptr, 10), nullptr);
}

}  // namespace
