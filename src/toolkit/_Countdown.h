#pragma once
#include "engine/core/Object.h"
#include "toolkit/IntSmooth.h"

class Component;
class Countdown;

// One-call timer effects.
class _Countdown {
  public:
    // Removes the timer at the end of the frame; a timer already gone (or none) is ignored.
    static void _Destroy(Ref<Countdown> _countdown);

    // Counts an integer from _startFloat up to _destinationFloat over _initialCountdown seconds
    // of frames, easing out (fast start, slow finish), rounding up, and hands each value to
    // _function. The timer sits on the component's object and removes itself when done.
    // Keeps room for count timers (with the smoother they carry), so that a count-up started
    // during play reuses it instead of reaching for the heap.
    static void _Reserve(int count = 1);

    static Countdown* _IntRUp(Component* component, IntSmooth::VoidInt _function, float _startFloat,
                              float _destinationFloat, float _initialCountdown);
};
