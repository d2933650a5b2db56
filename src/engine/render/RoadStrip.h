#pragma once
#include <SDL_pixels.h>

#include <array>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/paths/BezierPath.h"
#include "engine/render/RenderAffine.h"

// How a road looks, in the local units of the road.
struct RoadStyle {
    float width = 1.5f;     // the driving surface, edge to edge
    float border = 0.08f;   // the kerb on each side
    float feather = 0.04f;  // beyond the kerb, fading out, so the edge has no stairs
    Color surfaceColor{0.27f, 0.28f, 0.31f, 1};
    Color borderColor{0.2f, 0.21f, 0.23f, 1};
    bool markings = true;  // a dashed centre line
    Color markingColor{0.93f, 0.92f, 0.84f, 1};
    float markingWidth = 0.08f;
    float dashLength = 0.6f;
    float dashGap = 0.5f;
};

// The triangles of one road along a chain of Bezier paths, built once and then only drawn.
// Layers come in drawing order (feather, kerb, surface, markings), each a contiguous run of
// indices, so where a road comes close to itself (a hairpin) or meets another road, one part's
// surface covers the other's kerb instead of a kerb cutting across the road.
//
// On the inner side of a bend tighter than the road is wide, the offset edges would fold back
// over themselves; there they are pulled in towards the centre line (never past the bend's
// centre) and the inner side is filled by round joins: half discs of each layer's radius.
// Every triangle is counter-clockwise in local space (y up) or empty.
class RoadStrip {
  public:
    // kBorderSoft blends the surface into the kerb over a pixel or two, after the kerb and
    // before any surface, so it only shows where no surface lies.
    // kBorderSeam and kSurfaceSeam are slivers of kerb and surface laid over the edges that
    // neighbouring quads share, where a software rasteriser can leave a row of pixels
    // unpainted; kept apart, so that each band still tiles its road exactly.
    enum Layer {
        kFeather,
        kBorder,
        kBorderSeam,
        kBorderSoft,
        kSurface,
        kSurfaceSeam,
        kMarking,
        kLayerCount
    };
    // One path of the chain and how its local space maps onto the road's.
    struct Piece {
        const BezierPath* path;
        RenderAffine toLocal;
    };
    struct Range {
        int first = 0;  // into indices()
        int count = 0;
    };
    // A run of a few dozen neighbouring triangles of one layer and the box round them, so a
    // frame only hands the renderer what the camera sees.
    struct Chunk {
        Range range;
        Vec2 lo, hi;
    };

    // The chain is closed when its last point meets its first.
    void Build(const std::vector<Piece>& chain, const RoadStyle& style);
    void Clear();

    const std::vector<Vec2>& positions() const { return positions_; }
    const std::vector<SDL_Color>& colors() const { return colors_; }
    const std::vector<int>& indices() const { return indices_; }
    Range layer(Layer l) const { return layers_[l]; }
    const std::vector<Chunk>& chunks(Layer l) const { return chunks_[l]; }
    // False when some vertex of the layer is not fully opaque (it has to be blended).
    bool opaque(Layer l) const { return opaque_[l]; }
    bool closed() const { return closed_; }
    float length() const { return length_; }
    int sampleCount() const { return static_cast<int>(samples_.size()); }

  private:
    struct Sample {
        Vec2 p, t;       // centre and unit tangent
        float s;         // arc length from the start of the chain
        bool cut;        // no strip from the sample before: a kink or a gap in the chain
        float limit[2];  // how far the left (0) and right (1) edges may reach
    };
    void TakeSamples(const std::vector<Piece>& chain);
    void Limit();
    // How far each edge lies from the centre line: the centre, the surface's edge, the end of
    // its soft blend into the kerb, the kerb's outer edge and the feather's.
    using Offsets = std::array<float, 5>;
    void FixFolds(const Offsets& offsets);
    void EmitBands(const RoadStyle& style, const Offsets& offsets);
    void EmitJoins(const RoadStyle& style, const Offsets& offsets);
    void EmitMarkings(const RoadStyle& style);
    int Next(int i) const;
    int AddVertex(Vec2 p, SDL_Color c);
    void Fan(Layer l, Vec2 centre, float r0, float r1, float from, float sweep, SDL_Color in,
             SDL_Color out, int segments);
    void Quad(Layer l, int a0, int a1, int b0, int b1);

    std::vector<Sample> samples_;
    std::vector<Vec2> positions_;
    std::vector<SDL_Color> colors_;
    std::array<std::vector<int>, kLayerCount> layerIdx_;
    std::vector<int> indices_;
    std::array<Range, kLayerCount> layers_{};
    std::array<std::vector<Chunk>, kLayerCount> chunks_;
    std::array<bool, kLayerCount> opaque_{};
    bool closed_ = false;
    float length_ = 0;
};
