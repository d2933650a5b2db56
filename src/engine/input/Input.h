#pragma once
#include <cstdint>

#include "engine/core/MathTypes.h"
#include "engine/input/InputQueue.h"

class InputSystem;

// Game code's view of the current engine's input (see InputSystem): whether the primary pointer
// or the space bar is held, and where the pointer is. The Queue functions put events on the
// engine's queue for its next input phase (tests, and platform code outside a source).
class Input {
  public:
    using Event = InputEvent;
    // Whether the primary pointer is held (button 0 only).
    static bool GetMouseButton(int button = 0);
    static Vec2 mousePosition();
    // Counters that only grow: presses that no button took, and presses of the back key.
    static std::uint64_t presses();
    static std::uint64_t backPresses();

    static void Queue(Event e);
    static void QueueDown(Vec2 p) { Queue({Event::Down, p, {}}); }
    static void QueueUp(Vec2 p) { Queue({Event::Up, p, {}}); }
    static void QueueHold(bool held) { Queue({held ? Event::HoldKey : Event::ReleaseKey, {}, {}}); }
    static void QueueBack() { Queue({Event::Back, {}, {}}); }
    // Focus lost or app sent away: whatever was held counts as released, but a press lost this
    // way never clicks a button (a call coming in must not buy a car).
    static void ReleaseAll();
    // Nothing held, nothing queued (no-op without an engine).
    static void Reset();

    // The input these functions read: the running engine's (set by the engine).
    static void Attach(InputSystem* input) { current_ = input; }

  private:
    static InputSystem& Current();
    static inline InputSystem* current_ = nullptr;
};
