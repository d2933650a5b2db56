#pragma once
#include "engine/render/Renderer.h"

// Draws the mesh of its object (a TextMesh) with this renderer's sorting order and visibility.
class MeshRenderer : public Renderer {
  public:
    void Draw(Painter& painter, const RenderAffine& local, const RenderAffine& space,
              float alpha) override;
};
