/*
 * Passes the shared drawing settings to the reader by name; RoadRenderer's override calls this
 * first.
 */
#include "engine/render/Renderer.h"

#include "engine/content/FieldReader.h"

void Renderer::Fields(FieldReader& r) {
    r.Field("sortingOrder", sortingOrder);
    r.Field("visible", visible);
}
