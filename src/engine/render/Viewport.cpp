/*
 * Converts points between window, canvas, world and picture. The static functions depend only on
 * the window size and go through Letterbox; an instance adds a camera, held as its position and
 * the pixels per world unit.
 */
#include "engine/render/Viewport.h"

#include <algorithm>
#include <cmath>

PixelRect Viewport::Letterbox(int windowW, int windowH) {
    if (windowW <= 0 || windowH <= 0) return {};
    double scale =
        std::min(static_cast<double>(windowW) / kWidth, static_cast<double>(windowH) / kHeight);
    // A 1920 x 1080 window gives scale 0.84375, so the picture is 608 x 1080 at x = 656. The min
    // keeps rounding from exceeding the window.
    int w = std::min(windowW, static_cast<int>(std::lround(kWidth * scale)));
    int h = std::min(windowH, static_cast<int>(std::lround(kHeight * scale)));
    return {(windowW - w) / 2, (windowH - h) / 2, w, h};
}

std::optional<Vec2> Viewport::WindowToCanvas(Vec2 window, int windowW, int windowH) {
    PixelRect r = Letterbox(windowW, windowH);
    // The right and bottom edges are exclusive, so a point at r.x + r.w already counts as bar.
    if (r.w == 0 || window.x < r.x || window.y < r.y || window.x >= r.x + r.w ||
        window.y >= r.y + r.h)
        return std::nullopt;
    return WindowToCanvasClamped(window, windowW, windowH);
}

Vec2 Viewport::WindowToCanvasClamped(Vec2 window, int windowW, int windowH) {
    PixelRect r = Letterbox(windowW, windowH);
    if (r.w == 0) return {kWidth / 2.0f, kHeight / 2.0f};
    float x = (window.x - r.x) * kWidth / static_cast<float>(r.w);
    float y = (window.y - r.y) * kHeight / static_cast<float>(r.h);
    x = std::clamp(x, 0.0f, static_cast<float>(kWidth));
    y = std::clamp(y, 0.0f, static_cast<float>(kHeight));
    return {x, kHeight - y};
}

// Half height 5 gives 1280 / 10 = 128 pixels per unit. The lower bound keeps ppu_ finite for a
// size of zero or less.
Viewport::Viewport(Vec2 cameraPosition, float orthographicSize)
    : camera_(cameraPosition), ppu_(kHeight / (2 * std::max(orthographicSize, 1e-4f))) {}

Vec2 Viewport::WorldToCanvas(Vec2 world) const {
    return {kWidth / 2.0f + (world.x - camera_.x) * ppu_,
            kHeight / 2.0f + (world.y - camera_.y) * ppu_};
}

Vec2 Viewport::CanvasToWorld(Vec2 canvas) const {
    return {camera_.x + (canvas.x - kWidth / 2.0f) / ppu_,
            camera_.y + (canvas.y - kHeight / 2.0f) / ppu_};
}

RenderAffine Viewport::WorldToPicture() const {
    // x: 360 + (x - cx) * ppu; y: 640 - (y - cy) * ppu (picture rows go down).
    return {ppu_, 0, 0, -ppu_, kWidth / 2.0f - camera_.x * ppu_, kHeight / 2.0f + camera_.y * ppu_};
}
