#pragma once
#include <functional>

#include "toolkit/Smooth.h"

// Interpolates between two numbers with the eased fraction and shows the result as an integer
// (money counters).
class IntSmooth : public Smooth {
  public:
    using VoidInt = std::function<void(int _lerp)>;
    using VoidRound = std::function<int(float _num)>;

    float startFloat = 0;
    float destinationFloat = 0;
    VoidInt function;
    VoidRound roundFunction;

    // Stores the callbacks and bounds and picks the default curve (Quadratic Out).
    IntSmooth* SetAttributes(VoidInt _function, float _startFloat, float _destinationFloat,
                             VoidRound _roundFunction);
    // New bounds for a counter that is reused; curve and callbacks stay.
    IntSmooth* ReSetAttributes(float _startFloat, float _destinationFloat);

  protected:
    void DOExecute(float lerp) override;
};
