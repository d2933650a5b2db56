// Turned, flipped and off-picture sprites: each texel lands where the sprite's map sends it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "TestRun.h"
#include "engine/platform/Trace.h"
#include "engine/render/FontCache.h"
#include "engine/render/Painter.h"
#include "engine/render/SpriteCache.h"
#include "engine/render/Viewport.h"

namespace fs = std::filesystem;

namespace {

constexpr Uint32 kBlack = 0xff000000, kRed = 0xffff0000, kBlue = 0xff0000ff, kGreen = 0xff00ff00;

class RenderTurnedSprite : public ::testing::Test {
  protected:
    QuietLog quiet_;
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("farelane_turned_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_ / "sprites");
        std::ofstream(dir_ / "sprites" / "bar.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="16" viewBox="0 0 64 16">)"
               R"(<rect width="64" height="16" fill="#ffcc00"/></svg>)";
        target_ = SDL_CreateRGBSurfaceWithFormat(0, Viewport::kWidth, Viewport::kHeight, 32,
                                                 SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(target_);
        sprites_ = std::make_unique<SpriteCache>(renderer_, dir_.string());
        fonts_ = std::make_unique<FontCache>(renderer_, dir_.string());
        painter_ = std::make_unique<Painter>(renderer_, *sprites_, *fonts_);
        // 40 x 20 texels: the top five rows green, below them a red left half and a blue right.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
                    y < 5 ? kGreen : (x < 20 ? kRed : kBlue);
        texture_ = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_FreeSurface(s);
    }
    void TearDown() override {
        SDL_DestroyTexture(texture_);
        painter_.reset();
        fonts_.reset();
        sprites_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(target_);
        fs::remove_all(dir_);
    }
    void Clear() {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    Uint32 At(Vec2 p) const {
        int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        return static_cast<const Uint32*>(target_->pixels)[y * target_->pitch / 4 + x];
    }

    fs::path dir_;
    SDL_Surface* target_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::unique_ptr<SpriteCache> sprites_;
    std::unique_ptr<FontCache> fonts_;
    std::unique_ptr<Painter> painter_;
};

TEST_F(RenderTurnedSprite, EveryTexelLandsWhereTheMapSendsIt) {
    struct Case {
        float degrees;
        Vec2 scale;
        bool flipX;
    };
    const Case cases[] = {{0, {1, 1}, false},  {0, {1, 1}, true},      {30, {1, 1}, false},
                          {90, {1, 1}, false}, {137, {1.5f, 1}, true}, {-20, {-1, 1}, false},
                          {200, {1, -1}, true}};
    // Local rectangle 80 x 40 (y up) about the origin; the texture stretches over it.
    const UIRect local{-40, -20, 80, 40};
    for (const Case& c : cases) {
        RenderAffine m =
            Viewport::CanvasToPictureMap() * RenderAffine::TRS({360, 640}, c.degrees, c.scale);
        Clear();
        painter_->DrawTexture(texture_, nullptr, m, local, {1, 1, 1, 1}, c.flipX);
        // Sample local points well inside each band (texel edges sit 2 local units per texel)
        // and just outside the rectangle.
        for (float y = -36; y <= 36; y += 4) {
            for (float x = -76; x <= 76; x += 4) {
                bool inside = std::fabs(x) < 37 && std::fabs(y) < 17;
                bool outside = std::fabs(x) > 43 || std::fabs(y) > 23;
                bool nearEdge = std::fabs(x) < 3 || std::fabs(y - 10) < 3;
                if ((!inside && !outside) || (inside && nearEdge)) continue;
                Uint32 want = kBlack;
                if (inside) want = y > 10 ? kGreen : ((x < 0) != c.flipX ? kRed : kBlue);
                EXPECT_EQ(At(m.Apply({x, y})), want)
                    << c.degrees << " deg, scale " << c.scale.x << "," << c.scale.y << " flip "
                    << c.flipX << " at local " << x << "," << y;
            }
        }
    }
}

TEST_F(RenderTurnedSprite, SourceRectAndTintCarryOverToATurnedQuad) {
    // Only the blue half, at half alpha over white: a pale blue all over the turned rectangle.
    SDL_Rect blue{20, 5, 20, 15};
    RenderAffine m = Viewport::CanvasToPictureMap() * RenderAffine::TRS({360, 640}, 45, {1, 1});
    SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
    SDL_RenderClear(renderer_);
    painter_->DrawTexture(texture_, &blue, m, {-30, -30, 60, 60}, {1, 1, 1, 0.5f});
    for (Vec2 p : {Vec2{0, 0}, Vec2{-25, 25}, Vec2{25, -25}}) {
        Uint32 px = At(m.Apply(p));
        EXPECT_NEAR(static_cast<int>((px >> 16) & 0xff), 128, 2);
        EXPECT_NEAR(static_cast<int>(px & 0xff), 255, 1);
    }
    EXPECT_EQ(At(m.Apply({0, 36})), 0xffffffff);
}

TEST_F(RenderTurnedSprite, SpritesOffThePictureAreNeitherRasterisedNorDrawn) {
    struct Case {
        Vec2 centre;
        float degrees;
        bool drawn;
    };
    // A 200 x 40 bar: just off each edge, or reaching in by its turned corner.
    const Case cases[] = {{{-101, 640}, 0, false}, {{821, 640}, 0, false}, {{360, -21}, 0, false},
                          {{360, 1301}, 0, false}, {{-60, 640}, 0, true},  {{360, 1350}, 90, true},
                          {{360, 640}, 0, true}};
    for (const Case& c : cases) {
        sprites_ = std::make_unique<SpriteCache>(renderer_, dir_.string());
        painter_ = std::make_unique<Painter>(renderer_, *sprites_, *fonts_);
        RenderAffine m =
            Viewport::CanvasToPictureMap() * RenderAffine::TRS(c.centre, c.degrees, {1, 1});
        EXPECT_TRUE(painter_->DrawSprite("bar", m, {-100, -20, 200, 40}, {1, 1, 1, 1}));
        EXPECT_EQ(sprites_->textureCount(), c.drawn ? 1u : 0u)
            << c.centre.x << "," << c.centre.y << " " << c.degrees;
    }
}

// A turned quad many times the picture's size (a big sprite, or one close to the camera) is cut
// to the picture before it is drawn: the software renderer crashed on such a quad, and what
// shows must still be the texels the map sends there (to half a texel: the software renderer
// takes texture places in whole texels). The middle of the red band is put on the picture's
// centre, so the biggest ones show red all over.
TEST_F(RenderTurnedSprite, AQuadFarBiggerThanThePictureDrawsWhatItsMapSays) {
    const UIRect local{-40, -20, 80, 40};
    for (float scale : {12.0f, 60.0f, 400.0f, 2500.0f}) {
        for (float degrees : {30.0f, 77.0f, 181.0f, 300.0f}) {
            RenderAffine m = Viewport::CanvasToPictureMap() *
                             RenderAffine::TRS({360, 640}, degrees, {scale, scale}) *
                             RenderAffine::Translate({20, 5});
            Clear();
            painter_->DrawTexture(texture_, nullptr, m, local, {1, 1, 1, 1});
            const float det = m.a * m.d - m.b * m.c;
            RenderAffine back{m.d / det, -m.b / det, -m.c / det, m.a / det, 0, 0};
            Vec2 t = back.ApplyVector({m.tx, m.ty});
            back.tx = -t.x;
            back.ty = -t.y;
            for (int py = 8; py < Viewport::kHeight; py += 97) {
                for (int px = 8; px < Viewport::kWidth; px += 71) {
                    Vec2 l = back.Apply({px + 0.5f, py + 0.5f});
                    // Points near a band's edge go either way.
                    float margin = 1.0f + 3.0f / scale;
                    bool inside = std::fabs(l.x) < 40 - margin && std::fabs(l.y) < 20 - margin;
                    bool outside = std::fabs(l.x) > 40 + margin || std::fabs(l.y) > 20 + margin;
                    if (std::fabs(l.x) < margin || std::fabs(l.y - 10) < margin) continue;
                    if (!inside && !outside) continue;
                    Uint32 want = outside ? kBlack : l.y > 10 ? kGreen : l.x < 0 ? kRed : kBlue;
                    EXPECT_EQ(At({static_cast<float>(px), static_cast<float>(py)}), want)
                        << "scale " << scale << ", " << degrees << " deg, at " << px << "," << py;
                }
            }
        }
    }
}

// The case that crashed the software renderer: a texture of many texels on a turned quad far
// bigger than the picture. Left half red, right half blue.
TEST_F(RenderTurnedSprite, ABigTextureOnABigTurnedQuadDraws) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1024, 1024, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x)
            static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = x < 512 ? kRed : kBlue;
    SDL_Texture* big = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    for (float size : {900.0f, 2000.0f, 20000.0f}) {
        RenderAffine m = Viewport::CanvasToPictureMap() * RenderAffine::TRS({360, 640}, 30, {1, 1});
        Clear();
        painter_->DrawTexture(big, nullptr, m, {-size / 2, -size / 2, size, size}, {1, 1, 1, 1});
        EXPECT_EQ(At(m.Apply({-100, 0})), kRed) << size;
        EXPECT_EQ(At(m.Apply({100, 0})), kBlue) << size;
    }
    SDL_DestroyTexture(big);
}

}  // namespace
