#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/render/Viewport.h"

class Scene;

// An orthographic camera looking down at the map: its object's x, y are the centre of the picture.
class Camera : public Component {
  public:
    float orthographicSize = 8;  // half the visible height in world units
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

    ~Camera() override;
    // The scene's first enabled camera (in the order they were enabled), or null.
    static Camera* main(Scene& scene);

    Viewport viewport() const;
    Vec2 WorldToCanvas(Vec3 world) const;
    Vec3 CanvasToWorld(Vec2 canvas) const;

    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldReader& r) override;

  private:
    // The scene's enabled cameras, in the order they were enabled.
    struct Enabled {
        std::vector<Camera*> list;
    };
    // The list this camera is in, while it is.
    std::vector<Camera*>* listedIn_ = nullptr;
};
