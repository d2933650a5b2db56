/*
 * Sets the main camera's background to the authored colour once, at Start; without a main camera
 * it does nothing.
 */
#include "gameplay/CityGround.h"

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/Camera.h"

REGISTER_COMPONENT(CityGround);

void CityGround::Start() {
    if (Camera* cam = Camera::main(gameObject()->scene())) cam->backgroundColor = color;
}

void CityGround::Fields(FieldReader& r) {
    r.Field("color", color);
}
