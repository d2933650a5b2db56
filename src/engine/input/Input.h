#pragma once
#include <vector>

#include "engine/core/MathTypes.h"

// The primary pointer: the left mouse button or one touch (later touches are ignored), plus the
// space bar, which holds like a finger on desktop. Platform events and scripted input both queue
// here; the frame loop applies the queue at the start of each frame.
class Input {
  public:
    struct Event {
        enum Kind { Down, Up, Cancel, HoldKey, ReleaseKey } kind;
        Vec2 position;  // canvas units, origin bottom left
    };
    // Whether the primary pointer is held (button 0 only).
    static bool GetMouseButton(int button = 0) { return button == 0 && (pointerDown_ || keyHeld_); }
    static Vec2 mousePosition() { return position_; }

    static void Queue(Event e) { queue_.push_back(e); }
    static void QueueDown(Vec2 p) { Queue({Event::Down, p}); }
    static void QueueUp(Vec2 p) { Queue({Event::Up, p}); }
    static void QueueHold(bool held) { Queue({held ? Event::HoldKey : Event::ReleaseKey, {}}); }
    // Focus lost or app sent away: whatever was held counts as released, but a press lost this
    // way never clicks a button (a call coming in must not buy a car).
    static void ReleaseAll();
    static void Reset();

  private:
    friend class Engine;
    static inline bool pointerDown_ = false;
    static inline bool keyHeld_ = false;
    static inline Vec2 position_{};
    static inline std::vector<Event> queue_;
};
