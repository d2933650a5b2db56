#pragma once
#include "engine/core/Component.h"

// Removes its whole object `time` seconds after the object's first frame (spawned effects).
class DestroyByTime : public Component {
  public:
    float time = 1;
    void Start() override;
    void Fields(FieldReader& r) override;
};
