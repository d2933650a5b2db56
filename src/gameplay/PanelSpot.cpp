/*
 * Finds a place for a panel where it hides as little as possible of what the player needs to see.
 * Around collects boxes over the road ahead, the car, its fare label, the panels on the camera
 * anchor and the station signs; View gives the visible area. Pick tries the caller's offsets
 * against both and returns an index, and CentreAt moves the panel to a chosen point. All boxes are
 * axis-aligned, in world units, and stored as centre and half size.
 */
#include "gameplay/PanelSpot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/paths/PathCreator.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/Level.h"
#include "gameplay/LevelController.h"
#include "gameplay/PlayerController.h"
#include "gameplay/PlayerMove.h"
#include "gameplay/Station.h"
#include "gameplay/Station2.h"

namespace PanelSpot {
namespace {

constexpr float kViewMargin = 0.2f;
// Smaller than the 2 units a road box spans, so neighbouring boxes overlap and leave no gap along
// the road.
constexpr float kRoadStep = 0.75f;
constexpr Vec2 kRoadHalf{1.0f, 1.0f};  // half the road's width and a margin, either way
constexpr Vec2 kCarHalf{0.9f, 0.9f};
// The fare label floats from 0.7 to 2.0 over the car.
constexpr Vec2 kFareAbove{0, 1.4f}, kFareHalf{0.8f, 0.9f};

// The first box replaces into outright; merging it would drag in the empty starting box. After
// that the result spans both: x from -1 to 1 and from 2 to 4 gives -1 to 4, so centre 1.5 and half
// 2.5.
void Grow(Box& into, bool& any, const Box& b) {
    if (!any) {
        into = b;
        any = true;
        return;
    }
    float x0 = std::min(into.centre.x - into.half.x, b.centre.x - b.half.x);
    float x1 = std::max(into.centre.x + into.half.x, b.centre.x + b.half.x);
    float y0 = std::min(into.centre.y - into.half.y, b.centre.y - b.half.y);
    float y1 = std::max(into.centre.y + into.half.y, b.centre.y + b.half.y);
    into = {{(x0 + x1) / 2, (y0 + y1) / 2}, {(x1 - x0) / 2, (y1 - y0) / 2}};
}

void GrowBySprites(GameObject* o, Box& into, bool& any) {
    // An inactive object hides its whole subtree, so its children are not visited either.
    if (!o->activeSelf()) return;
    if (auto* s = o->GetComponent<SpriteRenderer>()) {
        Vec3 at = o->transform().position();
        // A mirrored sprite has a negative scale; fabs below keeps its half size positive.
        // Rotation is not taken into account.
        Vec3 k = o->transform().lossyScale();
        Grow(into, any,
             {{at.x, at.y}, {std::fabs(s->size.x * k.x) / 2, std::fabs(s->size.y * k.y) / 2}});
    }
    for (Transform* t : o->transform().children()) GrowBySprites(t->gameObject(), into, any);
}

Box SpriteBox(GameObject* o) {
    Box b;
    bool any = false;
    if (o) GrowBySprites(o, b, any);
    return b;
}

// The sign of every station of the level: a pickup's and a drop-off's first child.
void AddSigns(GameObject* o, Keepouts& k) {
    if ((o->GetComponent<Station>() || o->GetComponent<Station2>()) &&
        o->transform().childCount() > 0)
        k.Add(SpriteBox(o->transform().GetChild(0)->gameObject()));
    for (Transform* t : o->transform().children()) AddSigns(t->gameObject(), k);
}

// Walks the route from the car's place in steps of kRoadStep up to kRoadAhead, adding one box per
// step and going on with the first path after the last. It adds nothing without a level, a car or
// a route.
void AddRoadAhead(Keepouts& k) {
    Level* level = Level::instance.get();
    PlayerMove* move = PlayerMove::instance.get();
    if (!level || !move || level->pathCreator.empty()) return;
    const int paths = static_cast<int>(level->pathCreator.size());
    int path = std::clamp(move->iPath, 0, paths - 1);
    float d = move->distance;
    for (float ahead = 0; ahead <= kRoadAhead; ahead += kRoadStep, d += kRoadStep) {
        const PathCreator* p = level->pathCreator[static_cast<size_t>(path)].get();
        if (!p || !(p->length() > 0)) return;
        // The rest carries over to the next path: 10.5 on a path of length 10 becomes 0.5 on the
        // following one.
        if (d > p->length()) {
            d -= p->length();
            path = (path + 1) % paths;
            p = level->pathCreator[static_cast<size_t>(path)].get();
            if (!p) return;
        }
        Vec3 at = p->GetPointAtDistance(d, EndOfPathInstruction::Stop);
        k.Add({{at.x, at.y}, kRoadHalf});
    }
}

}  // namespace

// Boxes that only touch do not overlap: halves of 1 and 1 with centres 2 apart give false. Inside,
// in contrast, accepts touching edges.
bool Box::Overlaps(const Box& o) const {
    return std::fabs(centre.x - o.centre.x) < half.x + o.half.x &&
           std::fabs(centre.y - o.centre.y) < half.y + o.half.y;
}

bool Box::Inside(const Box& o) const {
    return centre.x - half.x >= o.centre.x - o.half.x &&
           centre.x + half.x <= o.centre.x + o.half.x &&
           centre.y - half.y >= o.centre.y - o.half.y &&
           centre.y + half.y <= o.centre.y + o.half.y;
}

// Boxes without width or height are dropped, and so is everything after kMax boxes, without
// notice.
void Keepouts::Add(Box b) {
    if (count < kMax && b.half.x > 0 && b.half.y > 0) boxes[static_cast<size_t>(count++)] = b;
}

int Keepouts::Covered(const Box& b) const {
    int n = 0;
    for (int i = 0; i < count; ++i) n += b.Overlaps(boxes[static_cast<size_t>(i)]) ? 1 : 0;
    return n;
}

// The order matters because Keepouts stops at kMax: road and car go in first, and the signs are
// the first to be left out. The panel being placed is skipped, or its present position would count
// as taken.
Keepouts Around(const GameObject* placing) {
    Keepouts k;
    AddRoadAhead(k);
    if (PlayerController* car = PlayerController::instance.get()) {
        Vec3 at = car->transform().position();
        k.Add({{at.x, at.y}, kCarHalf});
        k.Add({{at.x + kFareAbove.x, at.y + kFareAbove.y}, kFareHalf});
    }
    // The progress bar and the other panels that ride on the camera anchor.
    if (LevelController* lc = LevelController::instance.get(); lc && lc->camPos)
        for (Transform* t : lc->camPos->transform().children())
            if (t->gameObject() != placing) k.Add(SpriteBox(t->gameObject()));
    if (Level* level = Level::instance.get()) AddSigns(level->gameObject(), k);
    return k;
}

Box View(Scene& scene) {
    Camera* cam = Camera::main(scene);
    // Without a camera the view is made so large that practically every offset counts as visible.
    if (!cam) return {{0, 0}, {1e6f, 1e6f}};
    Vec3 at = cam->transform().position();
    // orthographicSize is half the view's height; the viewport's aspect turns it into half the
    // width.
    float h = cam->orthographicSize;
    float w = h * Viewport::kWidth / Viewport::kHeight;
    return {{at.x, at.y}, {w - kViewMargin, h - kViewMargin}};
}

Box DrawnBox(GameObject* panel) {
    return SpriteBox(panel);
}

// Offsets are in order of preference: the first one in view that covers nothing wins at once.
// Otherwise the one covering the fewest boxes is taken, the earlier on a tie, so counts of 2, 1, 1
// give index 1. If none fits the view the result is 0, as it is for an empty list, so a caller
// must not index an empty list with it.
int Pick(Vec2 half, Vec2 anchor, std::span<const Vec2> offsets, const Box& view,
         const Keepouts& keepouts) {
    int best = 0, bestCovered = -1;
    for (size_t i = 0; i < offsets.size(); ++i) {
        Box b{{anchor.x + offsets[i].x, anchor.y + offsets[i].y}, half};
        if (!b.Inside(view)) continue;
        int covered = keepouts.Covered(b);
        if (covered == 0) return static_cast<int>(i);
        if (bestCovered < 0 || covered < bestCovered) {
            best = static_cast<int>(i);
            bestCovered = covered;
        }
    }
    return best;
}

// Shifts by the distance from the drawn centre to the target, since the panel's own position need
// not be its middle: position 2, drawn centre 3 and target 10 give position 9. z is kept.
void CentreAt(GameObject* panel, Vec2 at) {
    if (!panel) return;
    Box b = DrawnBox(panel);
    Vec3 p = panel->transform().position();
    panel->transform().SetPosition({p.x + at.x - b.centre.x, p.y + at.y - b.centre.y, p.z});
}

}  // namespace PanelSpot
