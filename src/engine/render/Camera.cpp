/*
 * Converts between world and canvas points and tracks which cameras are enabled in a scene. Each
 * conversion builds a new Viewport from the object's current position, so there is no cached view
 * to refresh after a move.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

REGISTER_COMPONENT(Camera);

Camera::~Camera() {
    // A camera destroyed while still listed would leave a dangling pointer for main() to follow.
    if (listedIn_) std::erase(*listedIn_, this);
}

Camera* Camera::main(Scene& scene) {
    for (Camera* c : scene.Kept<Enabled>().list)
        if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

void Camera::OnEnable() {
    auto& list = gameObject()->scene().Kept<Enabled>().list;
    // Enabling again after a disable appends at the end, so the camera loses its earlier place in
    // main()'s order.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
    listedIn_ = &list;
}

void Camera::OnDisable() {
    if (listedIn_) std::erase(*listedIn_, this);
    listedIn_ = nullptr;
}

Viewport Camera::viewport() const {
    Vec3 p = gameObject()->transform().position();
    return Viewport({p.x, p.y}, orthographicSize);
}

Vec2 Camera::WorldToCanvas(Vec3 world) const {
    return viewport().WorldToCanvas({world.x, world.y});
}

Vec3 Camera::CanvasToWorld(Vec2 canvas) const {
    Vec2 w = viewport().CanvasToWorld(canvas);
    return {w.x, w.y, 0};
}

void Camera::Fields(FieldReader& r) {
    r.Field("orthographicSize", orthographicSize, ContentLimits::kMinCameraSize, ContentLimits::kMaxCameraSize);
    r.Field("backgroundColor", backgroundColor);
}
