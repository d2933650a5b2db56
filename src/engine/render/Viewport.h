#pragma once
#include <optional>

#include "engine/core/MathTypes.h"
#include "engine/render/RenderAffine.h"

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    constexpr bool operator==(const PixelRect&) const = default;
};

// Where the 720 x 1280 picture sits and how points move between its spaces:
//   window  pixels of the window, origin top left, y down
//   picture 720 x 1280 pixels of the drawn frame, origin top left, y down
//   canvas  720 x 1280 UI units, origin bottom left, y up (what Input and the UI use)
//   world   units of the scene, seen by an orthographic camera
class Viewport {
  public:
    static constexpr int kWidth = 720, kHeight = 1280;

    // The largest 9:16 rectangle centred in a window of this size (letterbox or pillarbox bars).
    static PixelRect Letterbox(int windowW, int windowH);
    // A window point on the picture in canvas units; nothing when it falls on a bar.
    static std::optional<Vec2> WindowToCanvas(Vec2 window, int windowW, int windowH);
    // The same, pulled onto the nearest edge of the picture (a release that slid onto a bar).
    static Vec2 WindowToCanvasClamped(Vec2 window, int windowW, int windowH);
    static Vec2 CanvasToPicture(Vec2 canvas) { return {canvas.x, kHeight - canvas.y}; }
    static RenderAffine CanvasToPictureMap() {
        return {1, 0, 0, -1, 0, static_cast<float>(kHeight)};
    }

    // The world as a camera at cameraPosition with this half height sees it.
    Viewport(Vec2 cameraPosition, float orthographicSize);
    float pixelsPerUnit() const { return ppu_; }
    Vec2 WorldToCanvas(Vec2 world) const;
    Vec2 CanvasToWorld(Vec2 canvas) const;
    RenderAffine WorldToPicture() const;

  private:
    Vec2 camera_;
    float ppu_;
};
