#include "engine/render/RoadRenderer.h"

#include <SDL.h>

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/paths/PathCreator.h"
#include "engine/render/Painter.h"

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
    strip_.Build(chain, style);
    picture_.assign(strip_.positions().size(), SDL_Vertex{});
    built_ = true;
}

void RoadRenderer::Awake() {
    Rebuild();
}

void RoadRenderer::Draw(Painter& painter, const RenderAffine& local, const RenderAffine&,
                        float alpha) {
    if (!built_) Rebuild();
    const auto& pos = strip_.positions();
    const auto& col = strip_.colors();
    const int n = static_cast<int>(pos.size());
    if (n == 0 || alpha <= 0) return;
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
    for (int l = first; l <= last; ++l) {
        auto layer = static_cast<RoadStrip::Layer>(l);
        RoadStrip::Range r = strip_.layer(layer);
        if (r.count == 0) continue;
        // Opaque layers are copied, not blended: the software renderer fills those fast.
        bool blend = fading || !strip_.opaque(layer);
        SDL_SetRenderDrawBlendMode(sdl, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        painter.Geometry(nullptr, picture_.data(), n, strip_.indices().data() + r.first, r.count);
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
