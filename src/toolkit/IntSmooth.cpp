#include "toolkit/IntSmooth.h"

#include <algorithm>
#include <utility>

IntSmooth* IntSmooth::SetAttributes(VoidInt _function, float _startFloat, float _destinationFloat,
                                    VoidRound _roundFunction) {
    function = std::move(_function);
    startFloat = _startFloat;
    destinationFloat = _destinationFloat;
    roundFunction = std::move(_roundFunction);
    DefaultAttributes();
    return this;
}

IntSmooth* IntSmooth::ReSetAttributes(float _startFloat, float _destinationFloat) {
    startFloat = _startFloat;
    destinationFloat = _destinationFloat;
    return this;
}

void IntSmooth::DOExecute(float lerp) {
    // Out-of-range fractions (overshooting curves) never show a figure past either bound.
    float v = startFloat + (destinationFloat - startFloat) * std::clamp(lerp, 0.0f, 1.0f);
    // A counter without callbacks is harmless rather than a crash.
    if (function && roundFunction) function(roundFunction(v));
}
