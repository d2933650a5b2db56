#pragma once
#include <SDL_render.h>

#include <string>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/render/FontCache.h"
#include "engine/render/RenderAffine.h"
#include "engine/render/SpriteCache.h"

// What components draw with: an SDL renderer whose target is the 720 x 1280 picture (origin top
// left, y down), the sprite and font caches of that renderer, and primitives that take a local
// rectangle (y up, the UIRect type) through an affine map to the picture.
class Painter {
  public:
    Painter(SDL_Renderer* renderer, SpriteCache& sprites, FontCache& fonts)
        : renderer_(renderer), sprites_(sprites), fonts_(fonts) {}

    SDL_Renderer* sdl() const { return renderer_; }
    SpriteCache& sprites() const { return sprites_; }
    FontCache& fonts() const { return fonts_; }
    // Output pixels per picture pixel (a window smaller than 720 x 1280 has less than 1), so
    // art and text are rasterised for the pixels they really cover.
    float pixelScale() const { return pixelScale_; }
    void SetPixelScale(float s) { pixelScale_ = s > 0 ? s : 1; }

    // Size in output pixels of a local width and height once mapped.
    Vec2 OutputSize(const RenderAffine& m, Vec2 local) const;
    // A texture (or the src part of it) stretched over the local rectangle; nothing when that
    // lies wholly off the picture.
    void DrawTexture(SDL_Texture* t, const SDL_Rect* src, const RenderAffine& m,
                     const UIRect& local, Color color, bool flipX = false);
    // A sprite by name, rasterised for its size on screen. False when it has no picture.
    bool DrawSprite(const std::string& name, const RenderAffine& m, const UIRect& local,
                    Color color, bool flipX = false);
    void FillRect(const RenderAffine& m, const UIRect& local, Color color);
    // A fan around centre through the points of ring (local units); texture coordinates come from
    // where each point sits in uvRect. t may be null for a plain colour.
    void FillFan(SDL_Texture* t, const RenderAffine& m, const UIRect& uvRect, Vec2 centre,
                 const std::vector<Vec2>& ring, Color color);
    // Raw triangles in picture pixels.
    void Geometry(SDL_Texture* t, const SDL_Vertex* v, int n, const int* idx, int ni);

    // Whether the mapped local rectangle overlaps the 720 x 1280 picture at all.
    static bool OnPicture(const RenderAffine& m, const UIRect& local);
    static unsigned char Byte(float f);
    static Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
    static Color WithAlpha(Color c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

  private:
    SDL_Renderer* renderer_;
    SpriteCache& sprites_;
    FontCache& fonts_;
    float pixelScale_ = 1;
    std::vector<SDL_Vertex> fan_;
    std::vector<int> fanIdx_;
};
