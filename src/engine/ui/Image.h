#pragma once
#include <string>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDrawable.h"

// A picture on the canvas filling its rectangle; without a sprite, a plain tinted rectangle.
// Fill methods cut it for bars and timers: horizontal / vertical from an edge, or radial
// around the centre.
class Image : public Graphic, public UIDrawable {
  public:
    enum FillMethod { None, Horizontal, Vertical, Radial360 };

    std::string sprite;
    int fillMethod = None;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3
    // left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1 (a NaN counts as 0).
    void SetFillAmount(float amount);

    void DrawUI(Painter& painter, const UIRect& rect, const RenderAffine& canvasToPicture,
                Color tint) override;
    void Fields(FieldReader& r) override;

  private:
    float fillAmount_ = 1;
};
