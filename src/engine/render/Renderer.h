#pragma once
#include "engine/core/Component.h"
#include "engine/render/RenderAffine.h"

class Painter;

// Base of everything drawn in the world pass (and, on a UI element, in the UI pass in canvas
// units). Higher sortingOrder draws on top; equal orders keep scene order.
class Renderer : public Component {
  public:
    int sortingOrder = 0;
    bool visible = true;  // switched off, the object stays but is not drawn

    bool drawn() const { return visible && isActiveAndEnabled(); }

    // local maps the object's own space to picture pixels; space maps the world (or, for a UI
    // element, the canvas) to picture pixels, for things left behind in world space.
    virtual void Draw(Painter& painter, const RenderAffine& local, const RenderAffine& space,
                      float alpha) = 0;

    void Fields(FieldReader& r) override;
};
