/*
 * Fills an empty renderer reference from the component's own object, then copies layerOrder into
 * that renderer. If none is found, validation changes nothing.
 */
#include "toolkit/MeshOrderLayer.h"

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

REGISTER_COMPONENT(MeshOrderLayer);

void MeshOrderLayer::OnValidate(const ContentPlace& /*at*/) {
    if (!renderer) renderer = GetComponent<MeshRenderer>();
    if (MeshRenderer* r = renderer.get()) r->sortingOrder = layerOrder;
}

void MeshOrderLayer::Fields(FieldReader& r) {
    r.Field("renderer", renderer);
    r.Field("layerOrder", layerOrder);
}
