#include "toolkit/CameraInstance.h"

#include "engine/Camera.h"
#include "engine/ComponentRegistry.h"
#include "engine/FieldReader.h"
#include "engine/Trace.h"

REGISTER_COMPONENT(CameraInstance);

Camera* CameraInstance::camera() {
    if (CameraInstance* i = instance.get()) return i->mainCamera.get();
    return Camera::main();
}

void CameraInstance::Awake() {
    if (instance) {
        Debug::Log("Warning CameraInstance");
        return;
    }
    instance = this;
}

void CameraInstance::Fields(FieldReader& r) {
    r.Field("mainCamera", mainCamera);
}
