#pragma once
#include "engine/core/MathTypes.h"
#include "engine/render/RenderAffine.h"
#include "engine/ui/RectTransform.h"

class Painter;

// A UI graphic that paints itself into its element's rectangle.
class UIDrawable {
  public:
    virtual ~UIDrawable() = default;
    // rect: the element on the canvas (y up); canvasToPicture: the canvas mapping with the
    // animations of the element and its parents; tint: button states and animated fades.
    virtual void DrawUI(Painter& painter, const UIRect& rect, const RenderAffine& canvasToPicture,
                        Color tint) = 0;
};
