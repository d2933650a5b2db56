#pragma once
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"

// One thing an input source reports: the primary pointer going down or up, a press lost (focus
// gone), the space bar, a tap on a named UI element (scripted input), or the back key (Escape,
// Android's back).
struct InputEvent {
    enum Kind { Down, Up, Cancel, HoldKey, ReleaseKey, Tap, Back } kind;
    Vec2 position;       // canvas units, origin bottom left
    std::string target;  // Tap: the element's name
};

// What the input sources queue during the input phase; the engine applies it in order right
// after. Applying ignores what does not fit the state (a second press, a release of nothing),
// so sources need not know the state.
class InputQueue {
  public:
    void Push(InputEvent e) { events_.push_back(std::move(e)); }
    void Down(Vec2 p) { Push({InputEvent::Down, p, {}}); }
    void Up(Vec2 p) { Push({InputEvent::Up, p, {}}); }
    void Hold(bool held) { Push({held ? InputEvent::HoldKey : InputEvent::ReleaseKey, {}, {}}); }
    void Tap(std::string element) { Push({InputEvent::Tap, {}, std::move(element)}); }
    void Back() { Push({InputEvent::Back, {}, {}}); }
    // Whatever is held counts as released, and a press lost this way never clicks a button.
    void ReleaseAll() {
        Push({InputEvent::Cancel, {}, {}});
        Hold(false);
    }

    bool empty() const { return events_.empty(); }
    // Hands the queued events over and starts afresh (keeps the capacity).
    void TakeInto(std::vector<InputEvent>& out) {
        out.swap(events_);
        events_.clear();
    }

  private:
    std::vector<InputEvent> events_;
};
