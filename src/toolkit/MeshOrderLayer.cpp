#include "toolkit/MeshOrderLayer.h"

#include "engine/ComponentRegistry.h"
#include "engine/FieldReader.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"

REGISTER_COMPONENT(MeshOrderLayer);

void MeshOrderLayer::OnValidate() {
    if (!renderer) renderer = GetComponent<MeshRenderer>();
    if (MeshRenderer* r = renderer.get()) r->sortingOrder = layerOrder;
}

void MeshOrderLayer::Fields(FieldReader& r) {
    r.Field("renderer", renderer);
    r.Field("layerOrder", layerOrder);
}
