#include "engine/render/Painter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Viewport.h"

unsigned char Painter::Byte(float f) {
    return static_cast<unsigned char>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255));
}

namespace {
SDL_Color ToSdl(Color c) {
    return {Painter::Byte(c.r), Painter::Byte(c.g), Painter::Byte(c.b), Painter::Byte(c.a)};
}

// The texels of one cell of a turned quad along an axis of `texels` texels drawn `length` picture
// pixels long: the whole axis when it is small, else cells of at most kCellPixels and
// kCellTexels (a single texel may be longer on the picture: it is one texture place).
int CellTexels(int texels, float length) {
    constexpr float kCellPixels = 256;
    constexpr int kCellTexels = 512;
    if (length <= kCellPixels && texels <= kCellTexels) return texels;
    float fit = std::floor(texels * kCellPixels / std::max(length, 1.0f));
    return std::clamp(static_cast<int>(fit), 1, kCellTexels);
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

bool Painter::OnPicture(const RenderAffine& m, const UIRect& local) {
    Vec2 c[4] = {m.Apply({local.x, local.y}), m.Apply({local.x + local.w, local.y}),
                 m.Apply({local.x + local.w, local.y + local.h}),
                 m.Apply({local.x, local.y + local.h})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return x1 > 0 && y1 > 0 && x0 < Viewport::kWidth && y0 < Viewport::kHeight;
}

void Painter::DrawTexture(SDL_Texture* t, const SDL_Rect* src, const RenderAffine& m,
                          const UIRect& local, Color color, bool flipX) {
    if (!t || color.a <= 0) return;
    Vec2 ax = m.ApplyVector({local.w, 0});
    Vec2 up = m.ApplyVector({0, local.h});
    if (std::hypot(ax.x, ax.y) < 1e-3f || std::hypot(up.x, up.y) < 1e-3f) return;
    if (!OnPicture(m, local)) return;
    // Picture rows go down, so the texture's top row lies on the local top edge and its columns
    // run along local x; flipX swaps the columns. A mirrored map needs nothing more.
    constexpr float kEps = 1e-3f;
    bool upright = std::fabs(ax.y) < kEps && std::fabs(up.x) < kEps && ax.x > 0 && up.y < 0;
    if (upright && !flipX) {
        Vec2 p = m.Apply({local.x, local.y + local.h});
        SDL_FRect dst{p.x, p.y, ax.x, -up.y};
        Tint(t, color);
        SDL_RenderCopyF(renderer_, t, src, &dst);
        return;
    }
    // Anything turned or flipped becomes a textured quad: the software renderer's rotated copy
    // turns the whole texture into a fresh surface for every sprite.
    int tw = 0, th = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
    const SDL_Rect r = src ? *src : SDL_Rect{0, 0, tw, th};
    if (tw <= 0 || th <= 0 || r.w <= 0 || r.h <= 0) return;
    const SDL_Color c = ToSdl(color);
    const Vec2 tl = m.Apply({local.x, local.y + local.h});
    Tint(t, {1, 1, 1, 1});
    // The quad in cells that start and end on whole texels, only those over the picture: the
    // software renderer takes texture places in whole texels and crashes on a triangle that is
    // both large on the picture and many texels across (a big sprite turned, or one close to
    // the camera).
    const int stepX = CellTexels(r.w, std::hypot(ax.x, ax.y));
    const int stepY = CellTexels(r.h, std::hypot(up.x, up.y));
    const int nx = (r.w + stepX - 1) / stepX, ny = (r.h + stepY - 1) / stepY;
    int i0 = 0, i1 = nx, j0 = 0, j1 = ny;
    if (nx * ny > 1) {
        // The picture's corners in the quad's own (s, t), both 0 to 1 over the quad.
        const float det = up.x * ax.y - ax.x * up.y;
        float s0 = 1, s1 = 0, t0 = 1, t1 = 0;
        const float w = Viewport::kWidth + 1.0f, h = Viewport::kHeight + 1.0f;
        for (Vec2 q : {Vec2{-1, -1}, Vec2{w, -1}, Vec2{w, h}, Vec2{-1, h}}) {
            Vec2 d{q.x - tl.x, q.y - tl.y};
            float s = (-d.x * up.y + up.x * d.y) / det, tt = (ax.x * d.y - ax.y * d.x) / det;
            s0 = std::min(s0, s), s1 = std::max(s1, s), t0 = std::min(t0, tt), t1 = std::max(t1, tt);
        }
        auto cell = [](float f, int texels, int step) {
            return static_cast<int>(std::floor(std::clamp(f, 0.0f, 1.0f) * texels / step));
        };
        i0 = cell(s0, r.w, stepX), i1 = std::min(nx, cell(s1, r.w, stepX) + 1);
        j0 = cell(t0, r.h, stepY), j1 = std::min(ny, cell(t1, r.h, stepY) + 1);
    }
    fan_.clear();
    fanIdx_.clear();
    auto corner = [&](int texelX, int texelY) {
        float s = static_cast<float>(texelX) / r.w, tt = static_cast<float>(texelY) / r.h;
        int u = flipX ? r.x + r.w - texelX : r.x + texelX;
        return SDL_Vertex{{tl.x + ax.x * s - up.x * tt, tl.y + ax.y * s - up.y * tt},
                          c,
                          {static_cast<float>(u) / tw, static_cast<float>(r.y + texelY) / th}};
    };
    for (int j = j0; j < j1; ++j) {
        for (int i = i0; i < i1; ++i) {
            int x0 = i * stepX, x1 = std::min(r.w, x0 + stepX);
            int y0 = j * stepY, y1 = std::min(r.h, y0 + stepY);
            int first = static_cast<int>(fan_.size());
            fan_.push_back(corner(x0, y0));
            fan_.push_back(corner(x1, y0));
            fan_.push_back(corner(x1, y1));
            fan_.push_back(corner(x0, y1));
            for (int k : {0, 1, 2, 0, 2, 3}) fanIdx_.push_back(first + k);
        }
    }
    if (fanIdx_.empty()) return;
    SDL_RenderGeometry(renderer_, t, fan_.data(), static_cast<int>(fan_.size()), fanIdx_.data(),
                       static_cast<int>(fanIdx_.size()));
}

bool Painter::DrawSprite(const std::string& name, const RenderAffine& m, const UIRect& local,
                         Color color, bool flipX) {
    if (color.a <= 0) return true;
    // Off the picture: nothing to rasterise or copy.
    if (!OnPicture(m, local)) return true;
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
