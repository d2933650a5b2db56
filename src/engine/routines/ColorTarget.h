#pragma once
#include "engine/core/MathTypes.h"

// Anything whose colour a fade tween can drive (sprites, images, texts).
class ColorTarget {
  public:
    virtual ~ColorTarget() = default;
    virtual Color GetColor() const = 0;
    virtual void SetColor(Color c) = 0;
};
