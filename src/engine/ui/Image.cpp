#include "engine/ui/Image.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/Painter.h"

REGISTER_COMPONENT(Image);

void Image::SetFillAmount(float amount) {
    fillAmount_ = std::isnan(amount) ? 0 : std::clamp(amount, 0.0f, 1.0f);
}

namespace {

// Point where a ray from the centre at angle a (degrees, y up) leaves a half-extent box.
Vec2 OnBox(Vec2 c, Vec2 half, float a) {
    float dx = std::cos(a * kDegToRad), dy = std::sin(a * kDegToRad);
    float tx = std::fabs(dx) > 1e-6f ? half.x / std::fabs(dx) : 1e30f;
    float ty = std::fabs(dy) > 1e-6f ? half.y / std::fabs(dy) : 1e30f;
    float t = std::min(tx, ty);
    return {c.x + dx * t, c.y + dy * t};
}

// Boundary points of the pie from start sweeping by sweep degrees (negative: clockwise), with
// every corner of the box it passes so the fan's edges lie on the box.
void RadialRing(const UIRect& r, float start, float sweep, std::vector<Vec2>& out) {
    Vec2 c = r.center(), half{r.w / 2, r.h / 2};
    float corner = std::atan2(half.y, half.x) * kRadToDeg;
    const float corners[4] = {corner, 180 - corner, 180 + corner, 360 - corner};
    out.clear();
    out.push_back(OnBox(c, half, start));
    float dir = sweep < 0 ? -1.0f : 1.0f;
    float total = std::fabs(sweep);
    // Corners in travel order: distance along the sweep from start.
    float along[4];
    for (int i = 0; i < 4; ++i) {
        float d = (corners[i] - start) * dir;
        d = std::fmod(d, 360.0f);
        if (d < 0) d += 360;
        along[i] = d;
    }
    std::sort(along, along + 4);
    for (float d : along)
        if (d > 1e-4f && d < total - 1e-4f) out.push_back(OnBox(c, half, start + dir * d));
    out.push_back(OnBox(c, half, start + sweep));
}

}  // namespace

void Image::DrawUI(Painter& painter, const UIRect& rect, const RenderAffine& m, Color tint) {
    Color col = Painter::Multiply(color, tint);
    if (col.a <= 0 || rect.w <= 0 || rect.h <= 0) return;
    UIRect r = rect;
    if (preserveAspect && !sprite.empty()) {
        int w, h;
        if (painter.sprites().NaturalSize(sprite, &w, &h) && w > 0 && h > 0) {
            float s = std::min(r.w / static_cast<float>(w), r.h / static_cast<float>(h));
            float nw = w * s, nh = h * s;
            r = {r.x + (r.w - nw) / 2, r.y + (r.h - nh) / 2, nw, nh};
        }
    }
    SDL_Texture* tex = nullptr;
    if (!sprite.empty()) {
        Vec2 px = painter.OutputSize(m, {r.w, r.h});
        tex = painter.sprites().Get(sprite, px.x, px.y);
        if (!tex) return;  // missing art: logged by the cache, nothing drawn
    }
    float f = fillMethod == None ? 1.0f : fillAmount_;
    if (f <= 0) return;
    if (fillMethod == None || f >= 1) {
        if (tex)
            painter.DrawTexture(tex, nullptr, m, r, col);
        else
            painter.FillRect(m, r, col);
        return;
    }
    if (fillMethod == Horizontal || fillMethod == Vertical) {
        bool horizontal = fillMethod == Horizontal;
        bool fromFar = fillOrigin == 1;  // right / top
        UIRect part = r;
        if (horizontal) {
            part.w = r.w * f;
            if (fromFar) part.x = r.x + r.w - part.w;
        } else {
            part.h = r.h * f;
            if (fromFar) part.y = r.y + r.h - part.h;
        }
        if (!tex) {
            painter.FillRect(m, part, col);
            return;
        }
        int tw, th;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        SDL_Rect src{0, 0, tw, th};
        if (horizontal) {
            src.w = std::max(1, static_cast<int>(std::lround(tw * f)));
            if (fromFar) src.x = tw - src.w;
        } else {
            // Texture rows run top down: the bottom part of the picture is the end of the rows.
            src.h = std::max(1, static_cast<int>(std::lround(th * f)));
            if (!fromFar) src.y = th - src.h;
        }
        painter.DrawTexture(tex, &src, m, part, col);
        return;
    }
    // Radial: a pie from the origin's direction, clockwise by default like a clock hand.
    static const float kStart[4] = {270, 0, 90, 180};
    float start = kStart[std::clamp(fillOrigin, 0, 3)];
    float sweep = 360 * f * (fillClockwise ? -1.0f : 1.0f);
    static thread_local std::vector<Vec2> ring;
    RadialRing(r, start, sweep, ring);
    painter.FillFan(tex, m, r, r.center(), ring, col);
}

void Image::Fields(FieldReader& r) {
    Graphic::Fields(r);
    r.Field("sprite", sprite);
    r.Enum("fillMethod", fillMethod, {"none", "horizontal", "vertical", "radial360"});
    r.Field("fillOrigin", fillOrigin);
    r.Field("fillClockwise", fillClockwise);
    float amount = fillAmount_;
    r.Field("fillAmount", amount);
    SetFillAmount(amount);
    r.Field("preserveAspect", preserveAspect);
}
