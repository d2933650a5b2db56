/*
 * Turns anchors, pivot, size and the transform's position and scale into rectangles on the canvas.
 * Layout climbs the parents recursively and returns the element's unscaled rectangle together with
 * the scale and shift that carry its parent's frame to the canvas. WorldRect then applies the
 * element's own scale and that mapping. Nothing is cached, so a changed field shows in the next
 * call, at the cost of walking the parent chain each time.
 */
#include "engine/ui/RectTransform.h"

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

REGISTER_COMPONENT(RectTransform);
REGISTER_COMPONENT(Canvas);
REGISTER_COMPONENT(RaycastArea);

Vec2 RectTransform::anchoredPosition() const {
    const Vec3& p = gameObject()->transform().localPosition;
    return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    Vec3& lp = gameObject()->transform().localPosition;
    lp.x = p.x;
    lp.y = p.y;
}

Vec2 RectTransform::offsetMin() const {
    Vec2 a = anchoredPosition();
    return {a.x - sizeDelta.x * pivot.x, a.y - sizeDelta.y * pivot.y};
}

Vec2 RectTransform::offsetMax() const {
    Vec2 a = anchoredPosition();
    return {a.x + sizeDelta.x * (1 - pivot.x), a.y + sizeDelta.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMin(Vec2 v) {
    // Read before sizeDelta changes, because offsetMax is derived from it. With pivot 0.5, size
    // 100 and position 0, moving the lower offset to -30 gives size 80 and position 10, and the
    // upper offset stays at 50.
    Vec2 max = offsetMax();
    sizeDelta = {max.x - v.x, max.y - v.y};
    SetAnchoredPosition({v.x + sizeDelta.x * pivot.x, v.y + sizeDelta.y * pivot.y});
}

void RectTransform::SetOffsetMax(Vec2 v) {
    Vec2 min = offsetMin();
    sizeDelta = {v.x - min.x, v.y - min.y};
    SetAnchoredPosition({min.x + sizeDelta.x * pivot.x, min.y + sizeDelta.y * pivot.y});
}

void RectTransform::Layout(UIRect& local, float& sx, float& sy, float& tx, float& ty) const {
    sx = sy = 1;
    tx = ty = 0;
    // A canvas covers the whole picture, whatever its own layout fields say.
    if (gameObject()->GetComponent<Canvas>()) {
        local = {0, 0, Canvas::kWidth, Canvas::kHeight};
        return;
    }
    const Transform* pt = gameObject()->transform().parent();
    // Only the direct parent is asked: if it has no RectTransform, the element is laid out against
    // the full canvas with an identity frame.
    RectTransform* prt = pt ? pt->gameObject()->rectTransform() : nullptr;
    UIRect parent{0, 0, Canvas::kWidth, Canvas::kHeight};
    sx = sy = 1;
    tx = ty = 0;
    if (prt) {
        // The parent's children live in the parent's frame: its rectangle, scaled about its pivot.
        float psx, psy, ptx, pty;
        prt->Layout(parent, psx, psy, ptx, pty);
        const Vec3& s = pt->localScale;
        float px = parent.x + parent.w * prt->pivot.x, py = parent.y + parent.h * prt->pivot.y;
        // frame(p) = parentFrame(px + (p - px) * s)
        sx = psx * s.x;
        sy = psy * s.y;
        // Keeps the parent's pivot fixed while its children scale: with px 100, scale 0.5 and an
        // identity outer frame the shift is 50, so 100 stays at 100 and 200 lands on 150.
        tx = ptx + psx * (px - px * s.x);
        ty = pty + psy * (py - py * s.y);
    }
    float ax0 = parent.x + parent.w * anchorMin.x, ay0 = parent.y + parent.h * anchorMin.y;
    float ax1 = parent.x + parent.w * anchorMax.x, ay1 = parent.y + parent.h * anchorMax.y;
    // sizeDelta adds to the span between the anchors, so it is the plain size only when they
    // coincide. Anchors 0 and 1 in a 720 wide parent with sizeDelta -40 give 680.
    float w = (ax1 - ax0) + sizeDelta.x, h = (ay1 - ay0) + sizeDelta.y;
    Vec2 a = anchoredPosition();
    float pivotX = ax0 + (ax1 - ax0) * pivot.x + a.x;
    float pivotY = ay0 + (ay1 - ay0) * pivot.y + a.y;
    local = {pivotX - w * pivot.x, pivotY - h * pivot.y, w, h};
}

UIRect RectTransform::WorldRect() const {
    if (gameObject()->GetComponent<Canvas>()) return {0, 0, Canvas::kWidth, Canvas::kHeight};
    UIRect local;
    float sx, sy, tx, ty;
    Layout(local, sx, sy, tx, ty);
    const Vec3& s = gameObject()->transform().localScale;
    float px = local.x + local.w * pivot.x, py = local.y + local.h * pivot.y;
    // Own scale about own pivot, then the parent frame.
    float x0 = px + (local.x - px) * s.x, x1 = px + (local.x + local.w - px) * s.x;
    float y0 = py + (local.y - py) * s.y, y1 = py + (local.y + local.h - py) * s.y;
    x0 = x0 * sx + tx;
    x1 = x1 * sx + tx;
    y0 = y0 * sy + ty;
    y1 = y1 * sy + ty;
    // A negative scale mirrors the edges; swapping them keeps width and height from going
    // negative.
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

void RectTransform::OnAttach() {
    // Its object reaches it directly: every UI lookup and draw asks for it.
    gameObject()->rectTransform_ = this;
    gameObject()->rectComponent_ = this;
}

void RectTransform::Fields(FieldReader& r) {
    r.Field("anchorMin", anchorMin);
    r.Field("anchorMax", anchorMax);
    r.Field("pivot", pivot);
    r.Field("size", sizeDelta);
}

void Canvas::Fields(FieldReader& r) {
    r.Field("sortingOrder", sortingOrder);
}

void Graphic::Fields(FieldReader& r) {
    r.Field("color", color);
    r.Field("raycastTarget", raycastTarget);
}
