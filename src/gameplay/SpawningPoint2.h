#pragma once
#include "gameplay/GlideTrafficSpawner.h"

// A slow stream across the route (trains): always the first template, gliding from spawnPoint
// to this object over 5 s, caught by the EndPoint2 beside it through the car's "Car_Destroy"
// child.
class SpawningPoint2 : public GlideTrafficSpawner {
  public:
    static constexpr float kGlideSeconds = 5.0f;

    // The spawner created last; kept for symmetry with the other controllers.
    static inline Ref<SpawningPoint2> instance;

    SpawningPoint2() : GlideTrafficSpawner(kGlideSeconds) {}

    void Awake() override;
    void OnValidate(const ContentPlace& at) override;

  protected:
    size_t PickTemplate() override { return 0; }
};
