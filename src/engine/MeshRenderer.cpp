/*
 * Draws the TextMesh that GetComponent finds, passing on the local transform and alpha; without an
 * active, enabled one it draws nothing.
 */
#include "engine/MeshRenderer.h"

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/TextMesh.h"

REGISTER_COMPONENT(MeshRenderer);

void MeshRenderer::Draw(Painter& painter, const RenderAffine& local, const RenderAffine&,
                        float alpha) {
    if (auto* text = GetComponent<TextMesh>(); text && text->isActiveAndEnabled())
        text->Draw(painter, local, alpha);
}
