#pragma once
#include "toolkit/EasingType.h"
#include "toolkit/InOutType.h"

class FieldReader;

// Turns a timer's linear elapsed fraction into an eased one and hands it to DOExecute.
// The base class outputs nothing; subclasses decide what the eased fraction drives.
class Smooth {
  public:
    virtual ~Smooth() = default;

    InOutType inOutType = InOutType::InOut;
    EasingType easingType = EasingType::Linear_1;

    // Called by the timer when it restarts and when its count ends.
    virtual void ResetSmooth() {}
    virtual void FinishSmooth() {}

    // The curve most counters want: a fast start that settles on the end value.
    void DefaultAttributes();
    void Execute(float _percent);

    void Fields(FieldReader& r);

  protected:
    virtual void DOExecute(float /*lerp*/) {}
};
