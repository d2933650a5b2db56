/*
 * Draws a string as one texture placed inside the element's rectangle. DrawUI derives a pixel size
 * for the letters from the font size, the accumulated scale and the picture mapping, asks the font
 * cache for the rendered text, then converts its size back to canvas units to align it.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/Painter.h"

REGISTER_COMPONENT(Text);

void Text::SetText(std::string_view value) {
    text_.SetByGame(gameObject(), value);
}

void Text::SetTermText(const std::string& value) {
    text_.SetByTerm(value);
}

void Text::DrawUI(Painter& painter, const UIRect& rect, const RenderAffine& m, Color tint) {
    Color col = Painter::Multiply(color, tint);
    if (text_.str().empty() || fontSize <= 0 || col.a <= 0) return;
    // Folded flat on either axis (a panel that opens by growing from 0), it shows nothing.
    if (rect.w <= 0 || rect.h <= 0) return;
    // The element's own scale and its parents' scale the letters as they scale the rectangle.
    float scale = std::fabs(gameObject()->transform().lossyScale().y);
    float canvasPx = fontSize * scale;  // em in canvas units
    if (canvasPx <= 0) return;
    int px = FontCache::PixelStep(canvasPx * m.ScaleY() * painter.pixelScale());
    if (px <= 0) return;
    // Taken from the stepped px, so the box going in and the texture coming out use the same
    // ratio: 60 pixels for 40 canvas units gives 1.5, and a 200 wide box becomes 300 pixels.
    float k = static_cast<float>(px) / canvasPx;  // rendered pixels per canvas unit
    int boxW = std::max(1, static_cast<int>(rect.w * k));
    int boxH = std::max(1, static_cast<int>(rect.h * k));
    TextStyle style;
    style.pixels = px;
    style.bold = bold;
    // Alpha stays 1 here and is applied when the texture is drawn, so a fade does not change the
    // requested style.
    style.color = {col.r, col.g, col.b, 1};
    style.align = alignment;
    style.outlinePixels =
        outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(outlineWidth * scale * k))) : 0;
    // The outline takes room on both sides: a 300 pixel box with a 2 pixel outline wraps at 296.
    style.wrapPixels = wrap ? std::max(1, boxW - 2 * style.outlinePixels) : 0;
    style.outlineColor = outlineColor;
    if (bestFit) {
        int minPx = std::max(1, static_cast<int>(std::lround(minFontSize * scale * k)));
        // k still refers to px, so letters fitted to a smaller size also come out smaller on the
        // canvas.
        style.pixels = painter.fonts().FitPixels(text_.str(), style, minPx, boxW, boxH);
    }
    FontCache::Rendered r = painter.fonts().Get(text_.str(), style);
    if (!r.texture) return;
    float w = static_cast<float>(r.w) / k, h = static_cast<float>(r.h) / k;
    // Text wider than the box is not clipped here; centred, it sticks out equally on both sides.
    float x = alignment == Left    ? rect.x
              : alignment == Right ? rect.x + rect.w - w
                                   : rect.x + (rect.w - w) / 2;
    // Canvas y grows upwards, so the top alignment is the one that adds the rectangle's height.
    float y = verticalAlignment == Top      ? rect.y + rect.h - h
              : verticalAlignment == Bottom ? rect.y
                                            : rect.y + (rect.h - h) / 2;
    painter.DrawTexture(r.texture, nullptr, m, {x, y, w, h}, {1, 1, 1, col.a});
}

void Text::Fields(FieldReader& r) {
    Graphic::Fields(r);
    r.Field("text", text_.authored());
    r.Field("fontSize", fontSize, static_cast<int>(ContentLimits::kMinFontSize),
            static_cast<int>(ContentLimits::kMaxFontSize));
    r.Enum("alignment", alignment, {"left", "center", "right"});
    r.Enum("verticalAlignment", verticalAlignment, {"top", "middle", "bottom"});
    r.Field("bold", bold);
    r.Field("wrap", wrap);
    r.Field("bestFit", bestFit);
    r.Field("minFontSize", minFontSize);
    r.Field("writtenByGame", writtenByGame);
    r.Field("outlineWidth", outlineWidth);
    r.Field("outlineColor", outlineColor);
}
