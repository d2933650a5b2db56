#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

REGISTER_COMPONENT(Camera);

std::vector<Camera*>& Camera::Enabled() {
    static std::vector<Camera*> list;
    return list;
}

Camera::~Camera() {
    std::erase(Enabled(), this);
}

Camera* Camera::main() {
    for (Camera* c : Enabled())
        if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

void Camera::OnEnable() {
    auto& list = Enabled();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Camera::OnDisable() {
    std::erase(Enabled(), this);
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
