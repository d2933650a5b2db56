#pragma once
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

// The ground of a level's city: the main camera clears to this colour while the level is loaded,
// so each city has its own ground without a level-sized sprite to draw every frame.
class CityGround : public Component {
  public:
    Color color{0.42f, 0.66f, 0.33f, 1};

    void Start() override;
    void Fields(FieldReader& r) override;
};
