/*
 * Static shortcuts for reserving, starting and removing timers, including a counter that eases
 * between two numbers and reports rounded integers.
 */
#include "toolkit/_Countdown.h"

#include <utility>

#include "engine/loop/Engine.h"
#include "toolkit/Countdown.h"
#include "toolkit/_F.h"

void _Countdown::_Destroy(Ref<Countdown> _countdown) {
    // Removes the timer component alone, not its object; a reference that resolves to null is
    // ignored.
    if (Countdown* c = _countdown.get()) Destroy(c);
}

void _Countdown::_Reserve(int count) {
    Countdown::Reserve(count);
}

// The component must not be null, since its object receives the new timer.
Countdown* _Countdown::_IntRUp(Component* component, IntSmooth::VoidInt _function,
                               float _startFloat, float _destinationFloat,
                               float _initialCountdown) {
    auto* timer = component->gameObject()->AddComponent<Countdown>();
    // This call has to come first: it points timer->smooth at the built-in smoother, and that same
    // pointer is handed back below.
    IntSmooth* smooth = timer->UseOwnIntSmooth();
    smooth->SetAttributes(std::move(_function), _startFloat, _destinationFloat,
                          static_cast<int (*)(float)>(&_F::Roundup));
    return timer->SetSmoothCountdownAttributes(timer->smooth, _initialCountdown, false);
}
