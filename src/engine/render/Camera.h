#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/render/Viewport.h"

// An orthographic camera looking down at the map: its object's x, y are the centre of the picture.
class Camera : public Component {
  public:
    float orthographicSize = 8;  // half the visible height in world units
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

    ~Camera() override;
    // The first enabled camera (in the order they were enabled), or null.
    static Camera* main();

    Viewport viewport() const;
    Vec2 WorldToCanvas(Vec3 world) const;
    Vec3 CanvasToWorld(Vec2 canvas) const;

    void OnEnable() override;
    void OnDisable() override;
    void Fields(FieldReader& r) override;

  private:
    static std::vector<Camera*>& Enabled();
};
