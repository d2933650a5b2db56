#pragma once
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/routines/ColorTarget.h"

// Layout of a UI element inside its parent's rectangle. The object's transform supplies the
// anchored position (localPosition x, y) and the scale (about the pivot), so the ordinary move
// and scale tweens work on UI too.
class RectTransform : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};

    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);
    // Offsets of the lower-left and upper-right corners from their anchors.
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);

    // The rectangle on the canvas, scales of this element and its parents applied.
    UIRect WorldRect() const;
    // Own rectangle in the parent's frame, and that frame's mapping to the canvas.
    void Layout(UIRect& local, float& sx, float& sy, float& tx, float& ty) const;

    void OnAttach() override;
    void Fields(FieldReader& r) override;
};

// Root of a UI tree: its rectangle is the whole 720 x 1280 canvas. Higher sortingOrder is on top.
class Canvas : public Component {
  public:
    static constexpr float kWidth = 720, kHeight = 1280;
    int sortingOrder = 0;
    void Fields(FieldReader& r) override;
};

// Base of everything drawn on the canvas (images, texts). raycastTarget makes it catch presses.
class Graphic : public Component, public ColorTarget {
  public:
    Color color{1, 1, 1, 1};
    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }
    bool raycastTarget = true;
    void Fields(FieldReader& r) override;
};

// A transparent area that catches presses without drawing anything (tap areas, blocking layers).
class RaycastArea : public Graphic {
  public:
    RaycastArea() { color = {1, 1, 1, 0}; }
};
