/*
 * Records where a moving object has been and draws that path as a strip of fading quads. Update
 * drops expired points from the front of points_, then adds a new one once the object has moved
 * far enough; Draw joins neighbouring points in world space and maps the corners through the space
 * transform. wasEmitting_ links the two: it tells Update when a new run begins and Draw whether
 * the line may reach up to the object.
 */
#include "engine/render/TrailRenderer.h"

#include <SDL.h>

#include <cmath>

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Painter.h"

REGISTER_COMPONENT(TrailRenderer);

namespace {
constexpr size_t kMaxPoints = 4096;
}

void TrailRenderer::Clear() {
    points_.clear();
    wasEmitting_ = false;
}

// Stops at the first point still young enough, which works because points are appended in order of
// birth. The new front has lost its predecessor, so it becomes the start of a run.
void TrailRenderer::Prune(float now) {
    while (!points_.empty() && now - points_.front().born >= time) points_.pop_front();
    if (!points_.empty()) points_.front().startsRun = true;
}

void TrailRenderer::Update() {
    float now = Time::time();
    // Comes before the emitting check, so a trail left behind keeps expiring after emission stops.
    Prune(now);
    if (!emitting) {
        wasEmitting_ = false;
        return;
    }
    Vec3 w = gameObject()->transform().position();
    Vec2 p{w.x, w.y};
    bool fresh = !wasEmitting_ || points_.empty();
    if (fresh ||
        std::hypot(p.x - points_.back().p.x, p.y - points_.back().p.y) >= minVertexDistance) {
        if (points_.size() >= kMaxPoints) points_.pop_front();
        points_.push_back({p, now, fresh});
    }
    wasEmitting_ = true;
}

void TrailRenderer::OnDisable() {
    wasEmitting_ = false;
}

void TrailRenderer::Draw(Painter& painter, const RenderAffine&, const RenderAffine& space,
                         float alpha) {
    if (points_.empty() || time <= 0 || width <= 0) return;
    float now = Time::time();
    vertices_.clear();
    indices_.clear();
    auto fadeAt = [&](float born) {
        float a = color.a * alpha * (1 - (now - born) / time);
        return a < 0 ? 0.0f : a;
    };
    // While emitting the line reaches the object itself, not only the last point taken.
    Vec3 head3 = gameObject()->transform().position();
    Vec2 head{head3.x, head3.y};
    // wasEmitting_ matters too: if emitting was switched on after the last Update, the newest
    // point belongs to the old run, and the head must not be joined to it.
    bool withHead = emitting && wasEmitting_;
    size_t n = points_.size() + (withHead ? 1 : 0);
    auto pointAt = [&](size_t i) { return i < points_.size() ? points_[i].p : head; };
    auto bornAt = [&](size_t i) { return i < points_.size() ? points_[i].born : now; };
    auto startsAt = [&](size_t i) { return i < points_.size() ? points_[i].startsRun : false; };
    float half = width / 2;
    for (size_t i = 1; i < n; ++i) {
        if (startsAt(i)) continue;
        Vec2 a = pointAt(i - 1), b = pointAt(i);
        Vec2 d = b - a;
        float len = std::hypot(d.x, d.y);
        // Standing still puts the head on the last point; skipping that pair avoids dividing by a
        // zero length.
        if (len < 1e-6f) continue;
        // The segment's normal scaled to half the width: d = (3, 4) with width 0.12 gives (-0.048,
        // 0.036).
        Vec2 nrm{-d.y / len * half, d.x / len * half};
        Color ca = Painter::WithAlpha(color, 1), cb = ca;
        ca.a = fadeAt(bornAt(i - 1));
        cb.a = fadeAt(bornAt(i));
        SDL_Color sa{Painter::Byte(ca.r), Painter::Byte(ca.g), Painter::Byte(ca.b),
                     Painter::Byte(ca.a)};
        SDL_Color sb{sa.r, sa.g, sa.b, Painter::Byte(cb.a)};
        Vec2 q[4] = {space.Apply(a + nrm), space.Apply(a - nrm), space.Apply(b - nrm),
                     space.Apply(b + nrm)};
        int base = static_cast<int>(vertices_.size());
        vertices_.push_back({{q[0].x, q[0].y}, sa, {0, 0}});
        vertices_.push_back({{q[1].x, q[1].y}, sa, {0, 0}});
        vertices_.push_back({{q[2].x, q[2].y}, sb, {0, 0}});
        vertices_.push_back({{q[3].x, q[3].y}, sb, {0, 0}});
        for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
    }
    if (!indices_.empty())
        painter.Geometry(nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                         indices_.data(), static_cast<int>(indices_.size()));
}

void TrailRenderer::Fields(FieldReader& r) {
    Renderer::Fields(r);
    r.Field("time", time);
    r.Field("width", width);
    r.Field("color", color);
    r.Field("minVertexDistance", minVertexDistance);
    r.Field("emitting", emitting);
}
