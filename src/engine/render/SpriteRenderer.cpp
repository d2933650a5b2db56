/*
 * Draws one picture as a rectangle centred on the local origin, sized by the component or, failing
 * that, by the art.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/Painter.h"

REGISTER_COMPONENT(SpriteRenderer);

void SpriteRenderer::Draw(Painter& painter, const RenderAffine& local, const RenderAffine&,
                          float alpha) {
    if (sprite.empty()) return;
    Vec2 s = size;
    // One side at zero or below discards both: size (3, 0) on 200 x 100 pixel art draws 2 x 1
    // units.
    if (s.x <= 0 || s.y <= 0) {
        int w, h;
        if (!painter.sprites().NaturalSize(sprite, &w, &h)) return;
        s = {w / kPixelsPerUnit, h / kPixelsPerUnit};
    }
    painter.DrawSprite(sprite, local, {-s.x / 2, -s.y / 2, s.x, s.y},
                       Painter::WithAlpha(color, alpha), flipX);
}

void SpriteRenderer::Fields(FieldReader& r) {
    Renderer::Fields(r);
    r.Field("sprite", sprite);
    r.Field("color", color);
    r.Field("size", size);
    r.Field("flipX", flipX);
}
