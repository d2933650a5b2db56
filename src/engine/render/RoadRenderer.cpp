#include "engine/render/RoadRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <map>

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/paths/PathCreator.h"
#include "engine/render/Painter.h"
#include "engine/render/Viewport.h"

REGISTER_COMPONENT(RoadRenderer);

namespace {
// How points of from's local space land in to's local space.
RenderAffine Between(const Transform& from, const Transform& to) {
    auto map = [&](float x, float y) {
        Vec3 p = to.InverseTransformPoint(from.TransformPoint({x, y, 0}));
        return Vec2{p.x, p.y};
    };
    Vec2 o = map(0, 0), ex = map(1, 0) - o, ey = map(0, 1) - o;
    return {ex.x, ex.y, ey.x, ey.y, o.x, o.y};
}
}  // namespace

// Strips by everything they are built from, the ones used last: a level has one or two roads,
// and a level played again (a restart) finds its own. A session that goes through many levels
// holds no more than these.
std::shared_ptr<const RoadStrip> RoadRenderer::Build(const std::vector<RoadStrip::Piece>& chain,
                                                     const RoadStyle& style) {
    struct Kept {
        std::shared_ptr<const RoadStrip> strip;
        std::uint64_t used = 0;
    };
    constexpr size_t kKept = 4;
    static std::map<std::vector<float>, Kept> cache;
    static std::uint64_t uses = 0;
    std::vector<float> key;
    key.reserve(32 + chain.size() * 24);
    auto colour = [&](Color c) { key.insert(key.end(), {c.r, c.g, c.b, c.a}); };
    key.insert(key.end(), {style.width, style.border, style.feather, style.markingWidth,
                           style.dashLength, style.dashGap, style.markings ? 1.0f : 0.0f});
    for (Color c : {style.surfaceColor, style.borderColor, style.markingColor}) colour(c);
    for (const RoadStrip::Piece& p : chain) {
        const RenderAffine& m = p.toLocal;
        key.insert(key.end(), {m.a, m.b, m.c, m.d, m.tx, m.ty, p.path->closed() ? 1.0f : 0.0f,
                               static_cast<float>(p.path->points().size())});
        for (PathPoint q : p.path->points()) key.insert(key.end(), {q.x, q.y});
    }
    if (auto it = cache.find(key); it != cache.end()) {
        it->second.used = ++uses;
        return it->second.strip;
    }
    auto strip = std::make_shared<RoadStrip>();
    strip->Build(chain, style);
    if (cache.size() >= kKept)
        cache.erase(std::min_element(cache.begin(), cache.end(), [](const auto& a, const auto& b) {
            return a.second.used < b.second.used;
        }));
    cache.emplace(std::move(key), Kept{strip, ++uses});
    return strip;
}

const RoadStrip& RoadRenderer::strip() const {
    static const RoadStrip empty;
    return strip_ ? *strip_ : empty;
}

void RoadRenderer::Rebuild() {
    std::vector<RoadStrip::Piece> chain;
    chain.reserve(paths.size());
    for (const Ref<PathCreator>& p : paths)
        if (PathCreator* pc = p.get())
            chain.push_back({&pc->path(), Between(pc->transform(), transform())});
    RoadStyle style;
    style.width = width;
    style.surfaceColor = color;
    style.border = border;
    style.borderColor = borderColor;
    style.feather = feather;
    style.markings = markings;
    style.markingColor = markingColor;
    style.markingWidth = markingWidth;
    style.dashLength = dashLength;
    style.dashGap = dashGap;
    strip_ = Build(chain, style);
    // The drawing's own room is made at the next draw: a run without pictures needs none.
    picture_.clear();
    visible_.clear();
    built_ = true;
}

void RoadRenderer::Awake() {
    Rebuild();
}

void RoadRenderer::Draw(Painter& painter, const RenderAffine& local, const RenderAffine&,
                        float alpha) {
    if (!built_) Rebuild();
    const auto& pos = strip_->positions();
    const auto& col = strip_->colors();
    const int n = static_cast<int>(pos.size());
    if (n == 0 || alpha <= 0) return;
    if (picture_.size() != pos.size()) {
        picture_.assign(pos.size(), SDL_Vertex{});
        visible_.reserve(strip_->indices().size());
    }
    const bool fading = alpha < 1;
    const int a8 = Painter::Byte(alpha);
    for (int i = 0; i < n; ++i) {
        Vec2 p = local.Apply(pos[i]);
        SDL_Color c = col[i];
        if (fading) c.a = static_cast<Uint8>(c.a * a8 / 255);
        picture_[i] = {{p.x, p.y}, c, {0, 0}};
    }
    SDL_Renderer* sdl = painter.sdl();
    SDL_BlendMode before;
    SDL_GetRenderDrawBlendMode(sdl, &before);
    const int first = pass == kSurface ? RoadStrip::kSurface : RoadStrip::kFeather;
    const int last = pass == kEdges ? RoadStrip::kBorderSoft : RoadStrip::kMarking;
    const auto& idx = strip_->indices();
    for (int l = first; l <= last; ++l) {
        auto layer = static_cast<RoadStrip::Layer>(l);
        // Only the chunks whose box lands on the picture; most of a route is off screen.
        visible_.clear();
        for (const RoadStrip::Chunk& c : strip_->chunks(layer)) {
            Vec2 corners[4] = {local.Apply(c.lo), local.Apply({c.hi.x, c.lo.y}), local.Apply(c.hi),
                               local.Apply({c.lo.x, c.hi.y})};
            Vec2 lo = corners[0], hi = corners[0];
            for (Vec2 q : corners) {
                lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
                hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
            }
            if (hi.x < 0 || hi.y < 0 || lo.x > Viewport::kWidth || lo.y > Viewport::kHeight)
                continue;
            visible_.insert(visible_.end(), idx.begin() + c.range.first,
                            idx.begin() + c.range.first + c.range.count);
        }
        if (visible_.empty()) continue;
        // Opaque layers are copied, not blended: the software renderer fills those fast.
        bool blend = fading || !strip_->opaque(layer);
        SDL_SetRenderDrawBlendMode(sdl, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        painter.Geometry(nullptr, picture_.data(), n, visible_.data(),
                         static_cast<int>(visible_.size()));
    }
    SDL_SetRenderDrawBlendMode(sdl, before);
}

void RoadRenderer::Fields(FieldReader& r) {
    Renderer::Fields(r);
    r.Field("paths", paths);
    r.Field("width", width);
    r.Field("color", color);
    r.Field("border", border);
    r.Field("borderColor", borderColor);
    r.Field("feather", feather);
    r.Field("markings", markings);
    r.Field("markingColor", markingColor);
    r.Field("markingWidth", markingWidth);
    r.Field("dashLength", dashLength);
    r.Field("dashGap", dashGap);
    r.Enum("pass", pass, {"All", "Edges", "Surface"});
    if (paths.empty())
        r.Fail(r.pointer() + "/paths", "expected at least one path for the road to follow");
    if (!(width > 0)) r.Fail(r.pointer() + "/width", "expected a road width above 0");
    for (auto [name, v] : {std::pair{"border", border},
                           {"feather", feather},
                           {"markingWidth", markingWidth},
                           {"dashGap", dashGap}})
        if (!(v >= 0)) r.Fail(r.pointer() + "/" + name, "expected a size of 0 or more");
    if (markings && !(dashLength > 0))
        r.Fail(r.pointer() + "/dashLength", "expected a dash length above 0");
}
