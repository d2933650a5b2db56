/*
 * Draws a string in the world as a single texture. Draw picks a raster size from how large the
 * text appears on screen, gets the rendered block from the font cache, then scales it back to
 * world units and places it by its anchor.
 */
#include "engine/render/TextMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/Painter.h"

REGISTER_COMPONENT(TextMesh);

void TextMesh::SetText(std::string_view value) {
    text_.SetByGame(gameObject(), value);
}

void TextMesh::SetTermText(const std::string& value) {
    text_.SetByTerm(value);
}

void TextMesh::Draw(Painter& painter, const RenderAffine& local, float alpha) {
    if (text_.str().empty() || fontSize <= 0) return;
    float wanted = fontSize * local.ScaleY() * painter.pixelScale();
    int px = FontCache::PixelStep(wanted);
    if (px <= 0) return;
    TextStyle style;
    style.pixels = px;
    style.bold = bold;
    style.color = color;
    style.align = alignment;
    // The outline scales with the letters and stays at least one pixel: width 0.02 at fontSize 0.5
    // and 40 px is 1.6, rounded to 2.
    if (outlineWidth > 0)
        style.outlinePixels = std::max(1, static_cast<int>(std::lround(outlineWidth * px / fontSize)));
    style.outlineColor = outlineColor;
    FontCache::Rendered r = painter.fonts().Get(text_.str(), style);
    if (!r.texture) return;
    // Derived from the stepped px rather than wanted, so stepping alters sharpness, not the em
    // size: 0.5 / 40 makes a 200 px texture 2.5 units wide.
    float k = fontSize / static_cast<float>(px);  // world units per rendered pixel
    float w = static_cast<float>(r.w) * k, h = static_cast<float>(r.h) * k;
    // Anchors run row by row from the upper left: 5 is column 2, row 1, so the block ends at the
    // origin and is centred vertically. With y up, row 0 hangs below the origin.
    int col = anchor % 3, row = anchor / 3;
    float x0 = col == 0 ? 0 : col == 1 ? -w / 2 : -w;
    float y0 = row == 0 ? -h : row == 1 ? -h / 2 : 0;
    painter.DrawTexture(r.texture, nullptr, local, {x0, y0, w, h},
                        Painter::WithAlpha(color, alpha));
}

void TextMesh::Fields(FieldReader& r) {
    r.Field("text", text_.authored());
    r.Field("fontSize", fontSize, ContentLimits::kMinWorldFontSize, ContentLimits::kMaxFontSize);
    r.Field("color", color);
    r.Enum("anchor", anchor,
           {"upperLeft", "upperCenter", "upperRight", "middleLeft", "middleCenter", "middleRight",
            "lowerLeft", "lowerCenter", "lowerRight"});
    r.Enum("alignment", alignment, {"left", "center", "right"});
    r.Field("bold", bold);
    r.Field("outlineWidth", outlineWidth);
    r.Field("outlineColor", outlineColor);
    r.Field("writtenByGame", writtenByGame);
}
