#include "engine/render/Painter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

unsigned char Painter::Byte(float f) {
    return static_cast<unsigned char>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255));
}

namespace {
SDL_Color ToSdl(Color c) {
    return {Painter::Byte(c.r), Painter::Byte(c.g), Painter::Byte(c.b), Painter::Byte(c.a)};
}

void Tint(SDL_Texture* t, Color c) {
    SDL_SetTextureColorMod(t, Painter::Byte(c.r), Painter::Byte(c.g), Painter::Byte(c.b));
    SDL_SetTextureAlphaMod(t, Painter::Byte(c.a));
}
}  // namespace

Vec2 Painter::OutputSize(const RenderAffine& m, Vec2 local) const {
    Vec2 ax = m.ApplyVector({local.x, 0}), ay = m.ApplyVector({0, local.y});
    return {std::hypot(ax.x, ax.y) * pixelScale_, std::hypot(ay.x, ay.y) * pixelScale_};
}

void Painter::DrawTexture(SDL_Texture* t, const SDL_Rect* src, const RenderAffine& m,
                          const UIRect& local, Color color, bool flipX) {
    if (!t || color.a <= 0) return;
    Vec2 centre = m.Apply({local.x + local.w / 2, local.y + local.h / 2});
    Vec2 ax = m.ApplyVector({local.w, 0});
    Vec2 up = m.ApplyVector({0, local.h});
    float w = std::hypot(ax.x, ax.y), h = std::hypot(up.x, up.y);
    if (w < 1e-3f || h < 1e-3f) return;
    // Picture rows go down, so an unmirrored map turns local up into picture up (-y): the
    // texture's rows then run along -up. A mirrored map is drawn as a horizontal flip.
    bool mirrored = ax.x * -up.y - ax.y * -up.x < 0;
    Vec2 dir = mirrored ? Vec2{-ax.x, -ax.y} : ax;
    double angle = std::atan2(dir.y, dir.x) * 57.29577951308232;
    if (std::fabs(angle) < 1e-3) angle = 0;
    bool flip = mirrored != flipX;
    SDL_FRect dst{centre.x - w / 2, centre.y - h / 2, w, h};
    Tint(t, color);
    // The software renderer rotates through a slow path: only ask for it when needed.
    if (angle == 0 && !flip)
        SDL_RenderCopyF(renderer_, t, src, &dst);
    else
        SDL_RenderCopyExF(renderer_, t, src, &dst, angle, nullptr,
                          flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

bool Painter::DrawSprite(const std::string& name, const RenderAffine& m, const UIRect& local,
                         Color color, bool flipX) {
    if (color.a <= 0) return true;
    Vec2 px = OutputSize(m, {local.w, local.h});
    SDL_Texture* t = sprites_.Get(name, px.x, px.y);
    if (!t) return false;
    DrawTexture(t, nullptr, m, local, color, flipX);
    return true;
}

void Painter::FillRect(const RenderAffine& m, const UIRect& local, Color color) {
    if (color.a <= 0) return;
    SDL_Color c = ToSdl(color);
    if (m.b == 0 && m.c == 0) {
        Vec2 p0 = m.Apply({local.x, local.y}), p1 = m.Apply({local.x + local.w, local.y + local.h});
        SDL_FRect r{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x),
                    std::fabs(p1.y - p0.y)};
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer_, &r);
        return;
    }
    Vec2 corners[4] = {{local.x, local.y},
                       {local.x + local.w, local.y},
                       {local.x + local.w, local.y + local.h},
                       {local.x, local.y + local.h}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        Vec2 p = m.Apply(corners[i]);
        v[i] = {{p.x, p.y}, c, {0, 0}};
    }
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, v, 4, idx, 6);
}

void Painter::FillFan(SDL_Texture* t, const RenderAffine& m, const UIRect& uv, Vec2 centre,
                      const std::vector<Vec2>& ring, Color color) {
    if (ring.size() < 2 || color.a <= 0) return;
    // Geometry takes its tint from the vertex colours; the texture's own mod stays neutral.
    SDL_Color c = ToSdl(color);
    if (t) Tint(t, {1, 1, 1, 1});
    auto vertex = [&](Vec2 p) {
        Vec2 q = m.Apply(p);
        float u = uv.w != 0 ? (p.x - uv.x) / uv.w : 0, w = uv.h != 0 ? 1 - (p.y - uv.y) / uv.h : 0;
        return SDL_Vertex{{q.x, q.y}, c, {u, w}};
    };
    fan_.clear();
    fanIdx_.clear();
    fan_.push_back(vertex(centre));
    for (Vec2 p : ring) fan_.push_back(vertex(p));
    for (int i = 1; i + 1 < static_cast<int>(fan_.size()); ++i) {
        fanIdx_.push_back(0);
        fanIdx_.push_back(i);
        fanIdx_.push_back(i + 1);
    }
    SDL_RenderGeometry(renderer_, t, fan_.data(), static_cast<int>(fan_.size()), fanIdx_.data(),
                       static_cast<int>(fanIdx_.size()));
}

void Painter::Geometry(SDL_Texture* t, const SDL_Vertex* v, int n, const int* idx, int ni) {
    SDL_RenderGeometry(renderer_, t, v, n, idx, ni);
}
