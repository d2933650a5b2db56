#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "toolkit/Singleton.h"

class Camera;
class Scene;

// Names the camera the layout helpers measure the screen with. The first one created wins.
class CameraInstance : public Component, public Singleton<CameraInstance> {
  public:
    Ref<Camera> mainCamera;

    // The registered instance's camera, or the scene's main camera when none is registered.
    static Camera* camera(Scene& scene);

    void Awake() override;
    void Fields(FieldReader& r) override;
};
