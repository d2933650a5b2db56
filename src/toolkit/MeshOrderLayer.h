#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class MeshRenderer;

// Authoring aid: gives a mesh (a world text) its drawing order within its sorting layer, which
// the mesh renderer has no authored setting for. Applied when the content is loaded.
class MeshOrderLayer : public Component {
  public:
    Ref<MeshRenderer> renderer;  // the mesh renderer on this object when left empty
    int layerOrder = 0;

    void OnValidate(const ContentPlace& at) override;
    void Fields(FieldReader& r) override;
};
