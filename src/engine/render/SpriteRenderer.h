#pragma once
#include <string>

#include "engine/core/MathTypes.h"
#include "engine/render/Renderer.h"
#include "engine/routines/ColorTarget.h"

// A picture in the world, centred on its object and stretched to size (world units).
class SpriteRenderer : public Renderer, public ColorTarget {
  public:
    // Art drawn without a size is 100 of its pixels per world unit.
    static constexpr float kPixelsPerUnit = 100;

    std::string sprite;  // "car_1": content/sprites/car_1.svg or .png
    Color color{1, 1, 1, 1};
    Vec2 size{0, 0};  // (0, 0): the art's own size
    bool flipX = false;

    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }

    void Draw(Painter& painter, const RenderAffine& local, const RenderAffine& space,
              float alpha) override;
    void Fields(FieldReader& r) override;
};
