#include "engine/render/RoadStrip.h"

#include <algorithm>
#include <cmath>

namespace {
// Steps along the centre line: long on straights, short enough in bends that no step turns by
// more than a few degrees (the edge then stays within a hair of the true curve).
constexpr float kMaxStep = 1.0f;
constexpr float kMinStep = 0.01f;
const float kCosMaxTurn = std::cos(3 * kDegToRad);
// A turn the shortest step cannot smooth out is a kink: the strip breaks there and a round
// join fills it.
const float kCosKinkTurn = std::cos(25 * kDegToRad);
// The inner edge of a bend stays short of the bend's centre.
constexpr float kReach = 0.9f;
constexpr float kJoinSpacing = 0.15f;
constexpr int kHalfJoinSegments = 12;
// Below this a triangle counts as folded (local units squared); rounding stays far above it.
constexpr float kFoldArea = -1e-7f;
constexpr float kFar = 1e30f;
// Half the length, along the road, of the slivers laid over the edges between its quads: a
// pixel's worth at the cameras the game uses (64 to 80 pixels a unit).
constexpr float kSeamCover = 0.012f;
constexpr int kChunkTriangles = 48;

float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}
float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
Vec2 Unit(Vec2 v) {
    float l = std::sqrt(Dot(v, v));
    return l > 1e-12f ? v * (1 / l) : Vec2{1, 0};
}
Vec2 Left(Vec2 t) {
    return {-t.y, t.x};
}
// Signed angle from a to b, counter-clockwise positive.
float Turn(Vec2 a, Vec2 b) {
    return std::atan2(Cross(a, b), Dot(a, b));
}
float Area2(Vec2 a, Vec2 b, Vec2 c) {
    return Cross(b - a, c - a);
}
unsigned char Byte(float f) {
    return static_cast<unsigned char>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255));
}
SDL_Color ToSdl(Color c) {
    return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}
// The feather fades the edge's colour to clear, over whatever lies beneath. (Fading into an
// opaque ground colour instead would skip blending, but where the feathers of two parts of the
// road overlap, at the inner corner of a hairpin, the later one would cut into the other.)
SDL_Color Faded(SDL_Color edge) {
    edge.a = 0;
    return edge;
}
}  // namespace

void RoadStrip::Clear() {
    samples_.clear();
    positions_.clear();
    colors_.clear();
    for (auto& l : layerIdx_) l.clear();
    for (auto& c : chunks_) c.clear();
    indices_.clear();
    layers_ = {};
    opaque_ = {};
    closed_ = false;
    length_ = 0;
}

void RoadStrip::TakeSamples(const std::vector<Piece>& chain) {
    float base = 0;
    for (const Piece& piece : chain) {
        if (!piece.path) continue;
        const BezierPath& path = *piece.path;
        const RenderAffine& m = piece.toLocal;
        const float scale = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
        const float len = path.length();
        if (!(scale > 0) || !(len > 0)) continue;
        auto at = [&](float d) {
            PathPoint p = path.GetPointAtDistance(d, EndOfPathInstruction::Stop);
            PathPoint v = path.GetDirectionAtDistance(d, EndOfPathInstruction::Stop);
            return Sample{m.Apply({p.x, p.y}),
                          Unit(m.ApplyVector({v.x, v.y})),
                          base + d * scale,
                          false,
                          {kFar, kFar}};
        };
        Sample cur = at(0);
        if (samples_.empty()) {
            samples_.push_back(cur);
        } else {
            // Where one path hands over to the next the two ends meet: one sample, unless the
            // chain has a gap or a kink there.
            Sample& last = samples_.back();
            Vec2 gap = cur.p - last.p;
            if (Dot(gap, gap) < 1e-6f && Dot(last.t, cur.t) > kCosKinkTurn) {
                last.t = Unit(last.t + cur.t);
            } else {
                cur.cut = true;
                samples_.push_back(cur);
            }
        }
        const float maxStep = kMaxStep / scale, minStep = kMinStep / scale;
        float d = 0, h = maxStep;
        while (d < len) {
            h = std::min(h * 2, maxStep);
            Sample next;
            float cosTurn;
            for (;;) {
                float nd = std::min(d + h, len);
                next = at(nd);
                cosTurn = Dot(cur.t, next.t);
                if (cosTurn >= kCosMaxTurn || h <= minStep) {
                    d = nd;
                    break;
                }
                h *= 0.5f;
            }
            next.cut = cosTurn < kCosKinkTurn;
            samples_.push_back(next);
            cur = next;
        }
        base += len * scale;
    }
    length_ = base;

    // A chain that ends where it began is a loop: its last sample is its first.
    if (samples_.size() > 3) {
        Vec2 gap = samples_.back().p - samples_.front().p;
        if (Dot(gap, gap) < 1e-6f) {
            closed_ = true;
            Sample last = samples_.back();
            samples_.pop_back();
            Sample& first = samples_.front();
            if (!last.cut && Dot(last.t, first.t) > kCosKinkTurn)
                first.t = Unit(first.t + last.t);
            else
                first.cut = true;
        }
    }
}

int RoadStrip::Next(int i) const {
    int n = static_cast<int>(samples_.size());
    if (i + 1 < n) return samples_[i + 1].cut ? -1 : i + 1;
    return closed_ && !samples_[0].cut ? 0 : -1;
}

void RoadStrip::Limit() {
    // Each step turns about a centre at chord / angle; the inner edge of both its ends stays
    // inside that radius.
    for (int i = 0; i < sampleCount(); ++i) {
        int j = Next(i);
        if (j < 0) continue;
        Sample &a = samples_[i], &b = samples_[j];
        float th = Turn(a.t, b.t);
        if (std::fabs(th) < 1e-6f) continue;
        Vec2 chord = b.p - a.p;
        float reach = kReach * std::sqrt(Dot(chord, chord)) / std::fabs(th);
        int side = th > 0 ? 0 : 1;
        a.limit[side] = std::min(a.limit[side], reach);
        b.limit[side] = std::min(b.limit[side], reach);
    }
}

void RoadStrip::FixFolds(const Offsets& o) {
    auto edge = [&](const Sample& s, int side, int e) {
        float off = std::min(o[e], s.limit[side]);
        return s.p + Left(s.t) * (side == 0 ? off : -off);
    };
    // Where the radius estimate was too generous (the curvature changes quickly) a band still
    // turns over; pull both ends in until none does.
    for (int pass = 0; pass < 40; ++pass) {
        bool changed = false;
        for (int i = 0; i < sampleCount(); ++i) {
            int j = Next(i);
            if (j < 0) continue;
            for (int side = 0; side < 2; ++side) {
                Sample &a = samples_[i], &b = samples_[j];
                Vec2 ai = a.p, aj = b.p;
                bool folded = false;
                for (int e = 1; e < 5 && !folded; ++e) {
                    Vec2 bi = edge(a, side, e), bj = edge(b, side, e);
                    // Right-hand edge r, left-hand edge l, as Quad() makes its triangles.
                    Vec2 r0 = side == 0 ? ai : bi, r1 = side == 0 ? aj : bj;
                    Vec2 l0 = side == 0 ? bi : ai, l1 = side == 0 ? bj : aj;
                    folded = Area2(r0, r1, l1) < kFoldArea || Area2(r0, l1, l0) < kFoldArea;
                    ai = bi;
                    aj = bj;
                }
                if (!folded) continue;
                for (Sample* s : {&a, &b}) {
                    float l = std::min(s->limit[side], o[4]) * 0.7f;
                    s->limit[side] = l < 0.01f ? 0 : l;
                }
                changed = true;
            }
        }
        if (!changed) break;
    }
}

int RoadStrip::AddVertex(Vec2 p, SDL_Color c) {
    positions_.push_back(p);
    colors_.push_back(c);
    return static_cast<int>(positions_.size()) - 1;
}

void RoadStrip::Quad(Layer l, int r0, int r1, int l0, int l1) {
    auto& idx = layerIdx_[l];
    for (int v : {r0, r1, l1, r0, l1, l0}) idx.push_back(v);
}

void RoadStrip::Fan(Layer l, Vec2 centre, float r0, float r1, float from, float sweep, SDL_Color in,
                    SDL_Color out, int segments) {
    auto& idx = layerIdx_[l];
    auto dir = [&](int k) {
        float a = from + sweep * static_cast<float>(k) / static_cast<float>(segments);
        return Vec2{std::cos(a), std::sin(a)};
    };
    if (r0 <= 0) {
        int c = AddVertex(centre, in);
        int prev = AddVertex(centre + dir(0) * r1, out);
        for (int k = 1; k <= segments; ++k) {
            int cur = AddVertex(centre + dir(k) * r1, out);
            for (int v : {c, prev, cur}) idx.push_back(v);
            prev = cur;
        }
        return;
    }
    int pin = AddVertex(centre + dir(0) * r0, in), pout = AddVertex(centre + dir(0) * r1, out);
    for (int k = 1; k <= segments; ++k) {
        Vec2 u = dir(k);
        int cin = AddVertex(centre + u * r0, in), cout = AddVertex(centre + u * r1, out);
        for (int v : {pin, pout, cout, pin, cout, cin}) idx.push_back(v);
        pin = cin;
        pout = cout;
    }
}

void RoadStrip::EmitBands(const RoadStyle& style, const Offsets& o) {
    const SDL_Color surface = ToSdl(style.surfaceColor), border = ToSdl(style.borderColor);
    const bool hasBorder = o[3] > o[1], hasFeather = o[4] > o[3];
    const SDL_Color fade = hasBorder ? border : surface, clear = Faded(fade);
    // Per sample: the centre, then for the left and the right side the surface edge (in the
    // surface colour and again in the kerb colour), the end of the soft blend, the kerb's outer
    // edge and the feather's.
    constexpr int kPer = 11;
    for (const Sample& s : samples_) {
        AddVertex(s.p, surface);
        for (int side = 0; side < 2; ++side) {
            Vec2 out = Left(s.t) * (side == 0 ? 1.0f : -1.0f);
            auto at = [&](int e) { return s.p + out * std::min(o[e], s.limit[side]); };
            AddVertex(at(1), surface);
            AddVertex(at(1), border);
            AddVertex(at(2), border);
            AddVertex(at(3), fade);
            AddVertex(at(4), clear);
        }
    }
    enum { kEdge = 0, kKerbIn = 1, kSoftOut = 2, kKerbOut = 3, kFeatherOut = 4 };
    for (int i = 0; i < sampleCount(); ++i) {
        int j = Next(i);
        if (j < 0) continue;
        const int a = i * kPer, b = j * kPer;
        // Vertex v of side 0 (left) or 1 (right) at sample a or b.
        auto at = [](int base, int side, int v) { return base + 1 + side * 5 + v; };
        // A band between two edges of one side, inner first; the left side's inner edge is the
        // right-hand one in the direction of travel.
        auto band = [&](Layer l, int side, int in0, int in1, int out0, int out1) {
            if (side == 0)
                Quad(l, in0, in1, out0, out1);
            else
                Quad(l, out0, out1, in0, in1);
        };
        for (int side = 0; side < 2; ++side) {
            band(kSurface, side, a, b, at(a, side, kEdge), at(b, side, kEdge));
            if (hasBorder) {
                band(kBorder, side, at(a, side, kKerbIn), at(b, side, kKerbIn),
                     at(a, side, kKerbOut), at(b, side, kKerbOut));
                band(kBorderSoft, side, at(a, side, kEdge), at(b, side, kEdge),
                     at(a, side, kSoftOut), at(b, side, kSoftOut));
            }
            if (hasFeather)
                band(kFeather, side, at(a, side, kKerbOut), at(b, side, kKerbOut),
                     at(a, side, kFeatherOut), at(b, side, kFeatherOut));
        }
        // The software rasteriser can leave a row of pixels unpainted along the edge two quads
        // share (a hairline of ground across the road): a sliver of the opaque bands laid over
        // that edge paints it. Only where the road goes on past sample j.
        if (Next(j) < 0) continue;
        const Vec2 d = samples_[j].t * kSeamCover;
        auto sliver = [&](Layer l, int side, int in, int out) {
            const Vec2 pin = positions_[in], pout = positions_[out];
            const SDL_Color cin = colors_[in], cout = colors_[out];
            const int in0 = AddVertex(pin - d, cin), in1 = AddVertex(pin + d, cin);
            const int out0 = AddVertex(pout - d, cout), out1 = AddVertex(pout + d, cout);
            band(l, side, in0, in1, out0, out1);
        };
        // The surface edge to edge, as a left band whose inner edge is the right-hand one.
        sliver(kSurfaceSeam, 0, at(b, 1, kEdge), at(b, 0, kEdge));
        if (hasBorder)
            for (int side = 0; side < 2; ++side)
                sliver(kBorderSeam, side, at(b, side, kKerbIn), at(b, side, kKerbOut));
    }
}

void RoadStrip::EmitJoins(const RoadStyle& style, const Offsets& o) {
    const SDL_Color surface = ToSdl(style.surfaceColor), border = ToSdl(style.borderColor);
    const bool hasBorder = o[3] > o[1];
    const SDL_Color fade = hasBorder ? border : surface, clear = Faded(fade);
    struct Part {
        Layer layer;
        int edge;  // the offset this layer reaches out to
        float r0;
        SDL_Color in, out;
    };
    const Part parts[] = {{kSurface, 1, 0, surface, surface},
                          {kBorder, 3, 0, border, border},
                          {kBorderSoft, 2, o[1], surface, border},
                          {kFeather, 4, o[3], fade, clear}};
    const int n = sampleCount();
    constexpr float kPi = 3.14159265f;
    for (const Part& part : parts) {
        if (o[part.edge] <= part.r0) continue;
        // Ends of a break in the chain: a whole disc around each.
        for (int i = 0; i < n; ++i) {
            int prev = i > 0 ? i - 1 : (closed_ ? n - 1 : -1);
            if (!samples_[i].cut || prev < 0) continue;
            for (int k : {prev, i})
                Fan(part.layer, samples_[k].p, part.r0, o[part.edge], 0, 2 * kPi, part.in, part.out,
                    2 * kHalfJoinSegments);
        }
        // Inner side of a tight bend: half discs along the stretch where the edge is pulled in.
        for (int side = 0; side < 2; ++side) {
            auto pulled = [&](int i) {
                return i >= 0 && samples_[i].limit[side] < o[part.edge] - 1e-4f;
            };
            float lastAt = -kFar;
            for (int i = 0; i < n; ++i) {
                if (!pulled(i)) continue;
                const Sample& s = samples_[i];
                int before = s.cut ? -1 : (i > 0 ? i - 1 : (closed_ ? n - 1 : -1));
                int after = Next(i);
                bool edgeOfRun = !pulled(before) || !pulled(after);
                if (!edgeOfRun && s.s - lastAt < kJoinSpacing) continue;
                lastAt = s.s;
                float heading = std::atan2(s.t.y, s.t.x);
                Fan(part.layer, s.p, part.r0, o[part.edge], side == 0 ? heading : heading - kPi,
                    kPi, part.in, part.out, kHalfJoinSegments);
            }
        }
    }
}

void RoadStrip::EmitMarkings(const RoadStyle& style) {
    if (!style.markings || !(style.markingWidth > 0) || !(style.dashLength > 0)) return;
    const int n = sampleCount();
    float dash = style.dashLength, period = style.dashLength + std::max(0.0f, style.dashGap);
    float start = (period - dash) / 2;
    if (closed_) {
        // A whole number of dashes round the loop, so none is cut short where it closes.
        float count = std::max(1.0f, std::round(length_ / period));
        float k = length_ / (count * period);
        dash *= k;
        period *= k;
        start = 0;
    }
    // Each dash fades into the surface over a pixel or two at its sides and ends: no stairs.
    const SDL_Color paint = ToSdl(style.markingColor), ground = ToSdl(style.surfaceColor);
    const float half = style.markingWidth / 2;
    const float soft = std::min(style.feather / 2, dash / 3);
    auto endOf = [&](int k) { return k + 1 < n ? samples_[k + 1].s : (closed_ ? length_ : 0.0f); };
    // Four vertices across, right to left: the soft edge, the paint's two sides, the soft edge.
    auto across = [&](Vec2 p, Vec2 t, float limL, float limR, bool faded) {
        Vec2 nl = Left(t);
        SDL_Color inner = faded ? ground : paint;
        int first = AddVertex(p - nl * std::min(half + soft, limR), ground);
        AddVertex(p - nl * std::min(half, limR), inner);
        AddVertex(p + nl * std::min(half, limL), inner);
        AddVertex(p + nl * std::min(half + soft, limL), ground);
        return first;
    };
    int k = 0;
    // The point at arc length s, on the step from sample k (moved forward as needed).
    auto pointAt = [&](float s, bool faded) {
        while (k + 1 < n && samples_[k + 1].s <= s) ++k;
        const Sample& a = samples_[k];
        const Sample& b = samples_[k + 1 < n ? k + 1 : 0];
        // Nothing joins a sample to the next across a break in the chain.
        float span = b.cut ? 0 : endOf(k) - a.s;
        float u = span > 0 ? std::clamp((s - a.s) / span, 0.0f, 1.0f) : 0;
        return across(a.p + (b.p - a.p) * u, Unit(a.t + (b.t - a.t) * u),
                      std::min(a.limit[0], b.limit[0]), std::min(a.limit[1], b.limit[1]), faded);
    };
    auto join = [&](int from, int to) {
        for (int j = 0; j < 3; ++j) Quad(kMarking, from + j, to + j, from + j + 1, to + j + 1);
    };
    for (float s0 = start; s0 < length_ - 1e-4f; s0 += period) {
        float s1 = std::min(s0 + dash, length_);
        int prev = pointAt(s0, true);
        int cur = pointAt(s0 + soft, false);
        join(prev, cur);
        prev = cur;
        for (int i = k + 1; i < n && samples_[i].s < s1 - soft; ++i) {
            const Sample& s = samples_[i];
            if (s.cut) {
                // The dash stops where the chain breaks and goes on after it.
                const Sample& b = samples_[i - 1];
                join(prev, across(b.p, b.t, b.limit[0], b.limit[1], true));
                prev = across(s.p, s.t, s.limit[0], s.limit[1], true);
                continue;
            }
            cur = across(s.p, s.t, s.limit[0], s.limit[1], false);
            join(prev, cur);
            prev = cur;
        }
        cur = pointAt(s1 - soft, false);
        join(prev, cur);
        join(cur, pointAt(s1, true));
    }
}

void RoadStrip::Build(const std::vector<Piece>& chain, const RoadStyle& style) {
    Clear();
    TakeSamples(chain);
    if (samples_.size() < 2) {
        Clear();
        return;
    }
    const float h = std::max(0.0f, style.width / 2);
    const float k = std::max(0.0f, style.border), f = std::max(0.0f, style.feather);
    // The surface blends into the kerb over half the feather's width.
    const float soft = std::min(f / 2, k / 2);
    const Offsets offsets{0, h, h + soft, h + k, h + k + f};
    Limit();
    FixFolds(offsets);
    // Room for what usually comes out, so the build copies nothing as it grows.
    const size_t n = samples_.size();
    const size_t dashes =
        static_cast<size_t>(length_ / std::max(0.05f, style.dashLength + style.dashGap)) + 2;
    positions_.reserve(n * 11 + (style.markings ? dashes * 24 : 0) + 512);
    colors_.reserve(positions_.capacity());
    for (int l = 0; l < kLayerCount; ++l)
        layerIdx_[l].reserve(l == kMarking ? (style.markings ? dashes * 72 : 0) : n * 12 + 512);
    EmitBands(style, offsets);
    EmitJoins(style, offsets);
    EmitMarkings(style);
    size_t total = 0;
    for (const auto& l : layerIdx_) total += l.size();
    indices_.reserve(total);
    for (int l = 0; l < kLayerCount; ++l) {
        layers_[l] = {static_cast<int>(indices_.size()), static_cast<int>(layerIdx_[l].size())};
        bool opaque = true;
        for (int v : layerIdx_[l]) opaque = opaque && colors_[v].a == 255;
        opaque_[l] = opaque;
        indices_.insert(indices_.end(), layerIdx_[l].begin(), layerIdx_[l].end());
        for (int c = 0; c < layers_[l].count; c += 3 * kChunkTriangles) {
            Chunk chunk{{layers_[l].first + c, std::min(3 * kChunkTriangles, layers_[l].count - c)},
                        {kFar, kFar},
                        {-kFar, -kFar}};
            for (int i = chunk.range.first; i < chunk.range.first + chunk.range.count; ++i) {
                Vec2 p = positions_[indices_[i]];
                chunk.lo = {std::min(chunk.lo.x, p.x), std::min(chunk.lo.y, p.y)};
                chunk.hi = {std::max(chunk.hi.x, p.x), std::max(chunk.hi.y, p.y)};
            }
            chunks_[l].push_back(chunk);
        }
        layerIdx_[l].clear();
        layerIdx_[l].shrink_to_fit();
    }
}
