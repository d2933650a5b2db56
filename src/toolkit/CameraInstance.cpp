/*
 * Lets the first instance to wake supply the camera; later ones only log a warning.
 */
#include "toolkit/CameraInstance.h"

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/platform/Trace.h"
#include "engine/render/Camera.h"

REGISTER_COMPONENT(CameraInstance);

Camera* CameraInstance::camera(Scene& scene) {
    // An instance without a mainCamera gives null here, not the scene's main camera.
    if (CameraInstance* i = instance.get()) return i->mainCamera.get();
    return Camera::main(scene);
}

void CameraInstance::Awake() {
    if (!RegisterFirst()) Debug::Log("Warning CameraInstance");
}

void CameraInstance::Fields(FieldReader& r) {
    r.Field("mainCamera", mainCamera);
}
