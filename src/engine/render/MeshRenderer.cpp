/*
 * Passes drawing on to a TextMesh on the same object; without one that is active and enabled,
 * nothing is drawn.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/TextMesh.h"

REGISTER_COMPONENT(MeshRenderer);

void MeshRenderer::Draw(Painter& painter, const RenderAffine& local, const RenderAffine&,
                        float alpha) {
    if (auto* text = GetComponent<TextMesh>(); text && text->isActiveAndEnabled())
        text->Draw(painter, local, alpha);
}
