#pragma once
#include <SDL_render.h>

#include <memory>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/render/Renderer.h"
#include "engine/render/RoadStrip.h"

class PathCreator;
class Scene;

// A road drawn as one surface along a chain of paths (the route, or a path that traffic
// drives): kerbs with a feathered outer edge, the surface and a dashed centre line, from
// triangles built once, when the road is first drawn or its strip is first asked for (a run
// that draws nothing never builds them). Where two roads meet, each can be split into
// two renderers on its object, one drawing the edges under every road and one the surface.
class RoadRenderer : public Renderer {
  public:
    enum Pass { kAll, kEdges, kSurface };

    std::vector<Ref<PathCreator>> paths;  // in driving order; a loop when the last meets the first
    float width = 1.5f;
    Color color{0.27f, 0.28f, 0.31f, 1};
    float border = 0.08f;
    Color borderColor{0.2f, 0.21f, 0.23f, 1};
    float feather = 0.04f;
    bool markings = true;
    Color markingColor{0.93f, 0.92f, 0.84f, 1};
    float markingWidth = 0.08f;
    float dashLength = 0.6f;
    float dashGap = 0.5f;
    int pass = kAll;

    // Builds the triangles from the paths as they now lie (done by itself at the first draw or
    // strip()). A road built from the same paths and looks as one of the level before or of
    // this one (the same level loaded again) shares that build.
    void Rebuild() { Build(); }
    // The triangles, in this object's local space; built now if they were not yet.
    const RoadStrip& strip() const;
    // How many strips the scene keeps for roads now and to come (drawn or not).
    static size_t KeptStrips(Scene& scene);

    void Draw(Painter& painter, const RenderAffine& local, const RenderAffine& space,
              float alpha) override;
    void Fields(FieldReader& r) override;

  private:
    // The build is the road's own cache of its paths: strip() builds it on a const road too.
    void Build() const;
    // The strips built so far in this run, kept by the scene (RoadRenderer.cpp).
    struct StripCache;
    static std::shared_ptr<const RoadStrip> Kept(StripCache& cache,
                                                 const std::vector<RoadStrip::Piece>& chain,
                                                 const RoadStyle& style);
    mutable std::shared_ptr<const RoadStrip> strip_;
    mutable std::vector<SDL_Vertex> picture_;  // the strip's vertices in picture pixels, reused
    mutable std::vector<int> visible_;         // indices of the chunks in view, reused
    mutable bool built_ = false;
};
