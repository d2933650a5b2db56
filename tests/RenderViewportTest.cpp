// Letterboxing of the 720 x 1280 picture and the mappings between window, canvas and world.
#include <gtest/gtest.h>

#include "engine/render/Viewport.h"

namespace {

TEST(RenderViewport, LetterboxIsTheLargestCentredNineBySixteen) {
    struct Case {
        int w, h;
        PixelRect expected;
    };
    // At 800 x 700 the height limits the picture: 700 * 9 / 16 = 393.75 is expected as 394, and
    // the other 406 pixels split into bars of 203. At 1280 x 720 the spare 875 is odd and the left
    // bar takes the smaller half, 437. A zero or negative size gives an empty rectangle.
    const Case cases[] = {
        {720, 1280, {0, 0, 720, 1280}},
        {450, 800, {0, 0, 450, 800}},      // the default window: exactly 9:16
        {800, 700, {203, 0, 394, 700}},    // too wide: bars left and right
        {720, 1600, {0, 160, 720, 1280}},  // too tall: bars above and below
        {1280, 720, {437, 0, 405, 720}},   // landscape monitor
        {1, 1, {0, 0, 1, 1}},
        {0, 0, {0, 0, 0, 0}},
        {-5, 100, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        PixelRect r = Viewport::Letterbox(c.w, c.h);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.w, c.expected.w);
        EXPECT_EQ(r.h, c.expected.h);
    }
}

TEST(RenderViewport, WindowPointsMapToCanvasAndBarsMapToNothing) {
    struct Case {
        int w, h;
        Vec2 window;
        bool inside;
        Vec2 canvas;  // y up
    };
    // A 450 x 800 window has 720 / 450 = 1.6 canvas units per pixel, so (449.9, 799.9) lands at x
    // 719.84 and y 1280 - 1279.84 = 0.16. At 720 x 1600 the picture fills rows 160 to 1439, which
    // makes 1440 the first row of the bottom bar.
    const Case cases[] = {
        {450, 800, {0, 0}, true, {0, 1280}},
        {450, 800, {225, 400}, true, {360, 640}},
        {450, 800, {449.9f, 799.9f}, true, {719.84f, 0.16f}},
        {800, 700, {203, 0}, true, {0, 1280}},
        {800, 700, {400, 350}, true, {360, 640}},
        {800, 700, {100, 350}, false, {}},   // left bar
        {800, 700, {700, 350}, false, {}},   // right bar
        {720, 1600, {360, 100}, false, {}},  // top bar
        {720, 1600, {360, 1440}, false, {}},
        {720, 1600, {360, 1439}, true, {360, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.w << "x" << c.h << " at " << c.window.x << "," << c.window.y);
        auto p = Viewport::WindowToCanvas(c.window, c.w, c.h);
        // ASSERT leaves the test on a mismatch, so p is read below only where a point was both
        // expected and returned.
        ASSERT_EQ(p.has_value(), c.inside);
        if (!p) continue;
        EXPECT_NEAR(p->x, c.canvas.x, 0.5f);
        EXPECT_NEAR(p->y, c.canvas.y, 0.5f);
    }
}

TEST(RenderViewport, ReleaseOnABarIsPulledToTheEdge) {
    // Each axis is clamped on its own: x 100 is left of the picture's edge at 203 and becomes 0,
    // while y 175, a quarter of the way down, still maps to 1280 * 3 / 4 = 960.
    Vec2 p = Viewport::WindowToCanvasClamped({100, 175}, 800, 700);
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_NEAR(p.y, 960, 0.5f);
    p = Viewport::WindowToCanvasClamped({790, 720}, 800, 700);
    EXPECT_FLOAT_EQ(p.x, 720);
    EXPECT_FLOAT_EQ(p.y, 0);
}

TEST(RenderViewport, WorldMapsThroughTheCamera) {
    // Half height 8: 80 canvas units per world unit.
    Viewport v({2, 3}, 8);
    EXPECT_FLOAT_EQ(v.pixelsPerUnit(), 80);
    struct Case {
        Vec2 world, canvas;
    };
    // The camera's position lands on the canvas centre, so (-2.5, -5) gives 360 - 4.5 * 80 = 0 and
    // 640 - 8 * 80 = 0.
    const Case cases[] = {
        {{2, 3}, {360, 640}}, {{3, 3}, {440, 640}}, {{2, 11}, {360, 1280}}, {{-2.5f, -5}, {0, 0}}};
    for (const Case& c : cases) {
        Vec2 got = v.WorldToCanvas(c.world);
        EXPECT_NEAR(got.x, c.canvas.x, 1e-3f);
        EXPECT_NEAR(got.y, c.canvas.y, 1e-3f);
        Vec2 back = v.CanvasToWorld(got);
        EXPECT_NEAR(back.x, c.world.x, 1e-4f);
        EXPECT_NEAR(back.y, c.world.y, 1e-4f);
        // The drawing map is the same point on the picture, rows counted downwards.
        Vec2 pic = v.WorldToPicture().Apply(c.world),
             expected = Viewport::CanvasToPicture(c.canvas);
        EXPECT_NEAR(pic.x, expected.x, 1e-3f);
        EXPECT_NEAR(pic.y, expected.y, 1e-3f);
    }
    EXPECT_NEAR(Viewport({0, 0}, 4).pixelsPerUnit(), 160, 1e-4f);
}

}  // namespace
