/*
 * Hands the sorting order and visibility to a FieldReader by name.
 */
#include "engine/Renderer.h"

#include "engine/FieldReader.h"

void Renderer::Fields(FieldReader& r) {
    r.Field("sortingOrder", sortingOrder);
    r.Field("visible", visible);
}
