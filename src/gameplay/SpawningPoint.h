#pragma once
#include "gameplay/GlideTrafficSpawner.h"

// The car stream: a template picked at random each time, caught by the EndPoint beside it.
class SpawningPoint : public GlideTrafficSpawner {
  public:
    static constexpr float kGlideSeconds = 2.5f;

    // The spawner created last; kept for symmetry with the other controllers.
    static inline Ref<SpawningPoint> instance;

    SpawningPoint() : GlideTrafficSpawner(kGlideSeconds) {}

    void Awake() override;
    void OnValidate(const ContentPlace& at) override;

  protected:
    size_t PickTemplate() override;
};
