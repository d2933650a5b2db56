// Line breaking and best fit, first on a font of fixed-width letters (half an em each), then on
// the game's own font.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/render/FontCache.h"
#include "engine/render/TextLayout.h"

namespace {

// Every letter (a UTF-8 code point) is half an em wide; lines are an em high, 1.25 em apart.
class HalfEmMetrics : public TextLayout::Metrics {
  public:
    int Width(std::string_view line, int pixels) override {
        int letters = 0;
        // Bytes of the form 10xxxxxx continue a UTF-8 letter, so only the first byte of each
        // letter is counted. "Đ À" is five bytes but three letters, hence 30 wide at 20 pixels.
        for (unsigned char c : line) letters += (c & 0xC0) != 0x80;
        // Multiplies before halving, so only the total is rounded down: 13 letters at 31 pixels
        // are 201 wide, not 195.
        return letters * pixels / 2;
    }
    // At 20 pixels lines are 25 apart, so two lines are 25 + 20 = 45 high, the height of the
    // two-line cases below.
    int LineSkip(int pixels) override { return pixels * 5 / 4; }
    int Height(std::string_view, int pixels) override { return pixels; }
};

// A wrap of 0 sets no limit, and a newline in the text always breaks. With wrap 100 at 20 pixels,
// "NEXT CITY" is 90 wide and adding " AT" would make 120, so the line breaks there, the space is
// dropped and the widest line gives w = 90. A line exactly as wide as the box still fits, as the
// 40 of "NẴNG" shows. Empty text has no size at all, not even the height of a line.
TEST(TextLayout, BreaksAtSpacesAndNeverInsideAWord) {
    struct Case {
        const char* text;
        int pixels, wrap;
        const char* lines;
        int w, h;
    };
    const Case cases[] = {
        {"TAP TO START", 20, 0, "TAP TO START", 120, 20},
        {"NEXT CITY AT LEVEL", 20, 100, "NEXT CITY\nAT LEVEL", 90, 45},
        {"NEXT CITY AT LEVEL", 20, 200, "NEXT CITY AT LEVEL", 180, 20},
        // A number wider than the box keeps its line whole.
        {"2147483647", 20, 50, "2147483647", 100, 20},
        {"A\nB C", 20, 0, "A\nB C", 30, 45},
        {"Đ À NẴNG", 20, 40, "Đ À\nNẴNG", 40, 45},
        {"", 20, 100, "", 0, 0},
    };
    HalfEmMetrics m;
    for (const Case& c : cases) {
        TextLayout::Block b = TextLayout::Lay(c.text, c.pixels, c.wrap, m);
        EXPECT_EQ(b.text, c.lines) << c.text;
        EXPECT_EQ(b.w, c.w) << c.text;
        EXPECT_EQ(b.h, c.h) << c.text;
    }
}

TEST(TextLayout, BestFitKeepsAFittingSizeAndShrinksTheRestOnTheRasterSteps) {
    struct Case {
        const char* what;
        const char* text;
        int max, min, boxW, boxH;
        bool wrap;
        int outline;
        int expected;
    };
    const Case cases[] = {
        {"fits as it is", "LEVEL", 40, 12, 300, 60, true, 0, 40},
        {"a long balance goes down to one line", "2147483647", 40, 12, 170, 60, true, 0, 34},
        {"a title that wraps into its tall box keeps its size", "HOÀN THÀNH MÀN CHƠI", 60, 12, 400,
         160, true, 0, 60},
        {"the same title in a one-line box shrinks instead", "HOÀN THÀNH MÀN CHƠI", 60, 12, 400, 70,
         true, 0, 42},
        {"a button label on one line", "MÀN TIẾP THEO", 34, 12, 200, 110, false, 0, 30},
        {"too tall for the box", "3", 200, 12, 300, 120, true, 0, 119},
        {"an outline takes room too", "ABCD", 40, 12, 80, 60, true, 2, 38},
        {"fits at no size: the minimum", "2147483647", 40, 12, 20, 60, true, 0, 12},
        {"a minimum above the size is the size", "2147483647", 20, 30, 20, 60, true, 0, 20},
    };
    HalfEmMetrics m;
    for (const Case& c : cases) {
        int px = TextLayout::BestFit(c.text, c.max, c.min, c.boxW, c.boxH, c.wrap, c.outline, m);
        EXPECT_EQ(px, c.expected) << c.what;
        // The two limits are returned as given, even when they are not raster steps. A size in
        // between must be a step, that is, one that PixelStep leaves unchanged.
        if (px != c.min && px != c.max) {
            EXPECT_EQ(FontCache::PixelStep(static_cast<float>(px)), px) << c.what;
        }
    }
    // The shrunk balance is one line that fits.
    TextLayout::Block b = TextLayout::Lay("2147483647", 34, 170, m);
    EXPECT_EQ(b.lines, 1);
    EXPECT_LE(b.w, 170);
}

// The game's font, DejaVu Sans from the system (no renderer needed to measure).
class TextFitWithTheFont : public testing::Test {
  protected:
    FontCache fonts{nullptr, ""};
    // The wrap is a width in pixels, and 0 keeps the text on one line unless it has newlines of
    // its own.
    TextStyle Style(int pixels, bool bold, int wrap) {
        TextStyle s;
        s.pixels = pixels;
        s.bold = bold;
        s.wrapPixels = wrap;
        return s;
    }
};

// Real letter widths come from the font, so the table states only whether a text has to shrink.
// Whatever size is chosen, the text must then be one line inside its box.
TEST_F(TextFitWithTheFont, CaptionsAndNumbersFitTheBoxesOfTheStartScreen) {
    struct Case {
        const char* what;
        const char* text;
        int pixels;
        bool bold, wrap;
        int boxW, boxH;
        bool shrinks;
    };
    const Case cases[] = {
        {"level caption", "LEVEL", 32, false, true, 300, 44, false},
        {"small balance", "12345", 40, true, true, 170, 60, false},
        {"largest balance", "2147483647", 40, true, true, 170, 60, true},
        {"Vietnamese next-level button", "MÀN TIẾP THEO", 34, true, false, 296, 110, true},
        {"Vietnamese tap caption", "CHẠM ĐỂ BẮT ĐẦU", 38, true, true, 600, 56, false},
        {"Vietnamese refund title", "BẠN ĐÃ CÓ CHIẾC XE NÀY", 46, true, true, 600, 90, true},
    };
    for (const Case& c : cases) {
        // Without wrapping the style gets 0, so the button caption cannot escape into a second
        // line and has to shrink to its box width of 296.
        TextStyle s = Style(c.pixels, c.bold, c.wrap ? c.boxW : 0);
        int px = fonts.FitPixels(c.text, s, 12, c.boxW, c.boxH);
        EXPECT_EQ(px < c.pixels, c.shrinks) << c.what << ": " << px;
        // The fitted size has to go into the style before Layout, which would otherwise measure
        // the authored size.
        s.pixels = px;
        TextLayout::Block b = fonts.Layout(c.text, s);
        EXPECT_EQ(b.lines, 1) << c.what;
        EXPECT_LE(b.w, c.boxW) << c.what;
        EXPECT_LE(b.h, c.boxH) << c.what;
    }
}

// Layout only measures while Get rasterizes, and both must agree on width and height, or a text
// placed by its measured block would be drawn off its place.
TEST_F(TextFitWithTheFont, TheDrawnPictureIsTheMeasuredBlock) {
    // A surface in memory gives the software renderer a target without a window. It can be smaller
    // than the texts, since only the size of their textures is checked.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(target, nullptr);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr);
    {
        // Lives in an inner block so that the cache is gone before SDL_DestroyRenderer, which
        // frees the renderer's textures; a cache that outlived it would hold dangling ones.
        FontCache drawing(renderer, "");
        struct Case {
            const char* text;
            int pixels, wrap;
            int lines;
        };
        const Case cases[] = {
            {"NEXT CITY AT LEVEL", 30, 200, 2},
            {"BẠN ĐÃ HOÀN THÀNH TẤT CẢ CÁC MÀN!", 52, 800, 2},
            {"BẠN ĐÃ HOÀN THÀNH TẤT CẢ CÁC MÀN!", 52, 431, 3},
            {"2147483647", 40, 100, 1},
            {"TAP TO START", 38, 0, 1},
        };
        for (const Case& c : cases) {
            TextStyle s = Style(c.pixels, true, c.wrap);
            TextLayout::Block b = drawing.Layout(c.text, s);
            FontCache::Rendered r = drawing.Get(c.text, s);
            ASSERT_NE(r.texture, nullptr) << c.text;
            EXPECT_EQ(b.lines, c.lines) << c.text;
            EXPECT_EQ(r.w, b.w) << c.text;
            EXPECT_EQ(r.h, b.h) << c.text;
        }
    }
    // The renderer goes before the surface that it draws into.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

// Asking again with the same text, style and box gives the same size and adds no second entry. 300
// ended frames without a request are enough for the entry to be dropped; the exact limit is not
// pinned here.
TEST_F(TextFitWithTheFont, AFitIsRememberedUntilTheTextIsNoLongerDrawn) {
    TextStyle s = Style(40, true, 170);
    int first = fonts.FitPixels("2147483647", s, 12, 170, 60);
    EXPECT_EQ(fonts.FitPixels("2147483647", s, 12, 170, 60), first);
    EXPECT_EQ(fonts.fitsRemembered(), 1u);
    for (int frame = 0; frame < 300; ++frame) fonts.EndFrame();
    EXPECT_EQ(fonts.fitsRemembered(), 0u);
}

}  // namespace
