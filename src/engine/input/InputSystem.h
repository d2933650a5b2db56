#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/input/InputQueue.h"

class InputSource;
class UIEventSystem;

// The engine's input: its sources, the queue they fill, and the state of the primary pointer
// (the left mouse button or one touch; later touches are ignored) and of the space bar, which
// holds like a finger on desktop.
class InputSystem {
  public:
    // Sources are not owned; remove one before it goes.
    void AddSource(InputSource* source);
    void RemoveSource(InputSource* source);

    // The input phase: polls every source, then applies the queue (events queued between frames
    // by tests or the platform included) to the pointer state and the UI.
    void Run(double now, UIEventSystem& ui);

    InputQueue& queue() { return queue_; }
    // A finger on a button presses the button, not the play area: it never holds the car.
    bool held() const { return (pointerDown_ && !pointerOnButton_) || keyHeld_; }
    Vec2 position() const { return position_; }
    // Presses so far that no button took (on the play area, or the space bar going down), and
    // back-key presses so far: readers keep the count they last saw.
    std::uint64_t presses() const { return presses_; }
    std::uint64_t backPresses() const { return backPresses_; }
    // Nothing held, nothing queued.
    void Reset();

  private:
    void Apply(const InputEvent& e, UIEventSystem& ui);

    std::vector<InputSource*> sources_;
    InputQueue queue_;
    std::vector<InputEvent> applying_;
    bool pointerDown_ = false;
    bool pointerOnButton_ = false;
    bool keyHeld_ = false;
    Vec2 position_{};
    std::uint64_t presses_ = 0;
    std::uint64_t backPresses_ = 0;
};
