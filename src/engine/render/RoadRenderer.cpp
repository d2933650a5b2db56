#include "engine/render/RoadRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <map>

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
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

// Strips by everything they are built from. A strip is kept while a road draws it, and after
// that for as long as the roads built since ask for nothing new: a level played again (a restart)
// finds all of its own, however many roads it has, and the first road of another level that
// needs a new strip lets the last level's go, so a session that goes through many levels holds
// no more than one level's roads and the few a road rebuilt on the way left behind.
struct RoadRenderer::StripCache {
    struct Entry {
        std::shared_ptr<const RoadStrip> strip;
        std::uint64_t used = 0;  // when it was last asked for
        std::uint64_t set = 0;   // the set of roads that last asked for it
    };
    std::map<std::vector<float>, Entry> strips;
    std::uint64_t uses = 0, sets = 0;
};

size_t RoadRenderer::KeptStrips(Scene& scene) {
    return scene.Kept<StripCache>().strips.size();
}

std::shared_ptr<const RoadStrip> RoadRenderer::Kept(StripCache& kept,
                                                    const std::vector<RoadStrip::Piece>& chain,
                                                    const RoadStyle& style) {
    using Entry = StripCache::Entry;
    // Unused strips kept beyond one set of roads: rebuilding a road again and again (new paths
    // every time) keeps no more than these.
    constexpr size_t kSpare = 8;
    auto& cache = kept.strips;
    std::uint64_t& uses = kept.uses;
    std::uint64_t& sets = kept.sets;
    auto idle = [](const Entry& e) { return e.strip.use_count() == 1; };
    // No road holds a strip: the roads built from here on are a new set (a level being loaded).
    if (std::all_of(cache.begin(), cache.end(), [&](const auto& kv) { return idle(kv.second); }))
        ++sets;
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
        it->second.set = sets;
        return it->second.strip;
    }
    // Something new: the unused strips of the sets before this one are not asked for again.
    std::erase_if(cache, [&](const auto& kv) { return idle(kv.second) && kv.second.set < sets; });
    size_t spare = 0;
    for (const auto& [k, e] : cache) spare += idle(e) ? 1 : 0;
    while (spare-- > kSpare) {
        auto oldest = cache.end();
        for (auto it = cache.begin(); it != cache.end(); ++it)
            if (idle(it->second) && (oldest == cache.end() || it->second.used < oldest->second.used))
                oldest = it;
        cache.erase(oldest);
    }
    auto strip = std::make_shared<RoadStrip>();
    strip->Build(chain, style);
    cache.emplace(std::move(key), Entry{strip, ++uses, sets});
    return strip;
}

const RoadStrip& RoadRenderer::strip() const {
    if (!built_) Build();
    static const RoadStrip empty;
    return strip_ ? *strip_ : empty;
}

void RoadRenderer::Build() const {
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
    strip_.reset();  // a road built again no longer holds what it drew before
    strip_ = Kept(gameObject()->scene().Kept<StripCache>(), chain, style);
    // The drawing's own room is made at the next draw: a run without pictures needs none.
    picture_.clear();
    visible_.clear();
    built_ = true;
}

void RoadRenderer::Draw(Painter& painter, const RenderAffine& local, const RenderAffine&,
                        float alpha) {
    if (!built_) Build();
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
