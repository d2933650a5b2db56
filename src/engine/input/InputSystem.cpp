/*
 * Turns one frame's input events into pointer, hold and press state. Run lets the sources fill the
 * queue, moves its events into applying_ and passes them one by one to Apply, which updates the
 * state and tells the UI of pointer changes.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/input/InputSource.h"
#include "engine/platform/Trace.h"
#include "engine/ui/UIEventSystem.h"

void InputSystem::AddSource(InputSource* source) {
    // Null and repeated sources are ignored, so no source is polled twice in a frame.
    if (source && std::find(sources_.begin(), sources_.end(), source) == sources_.end())
        sources_.push_back(source);
}

void InputSystem::RemoveSource(InputSource* source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void InputSystem::Reset() {
    // The two press counts stay, since readers compare them with the count they last saw.
    pointerDown_ = keyHeld_ = pointerOnButton_ = false;
    position_ = {};
    std::vector<InputEvent> dropped;
    queue_.TakeInto(dropped);
}

void InputSystem::Run(double now, UIEventSystem& ui) {
    for (InputSource* s : sources_) s->Poll(now, queue_);
    if (queue_.empty()) return;
    queue_.TakeInto(applying_);
    // A handler may queue input of its own: that waits for the next frame.
    for (const InputEvent& e : applying_) Apply(e, ui);
    applying_.clear();
}

void InputSystem::Apply(const InputEvent& e, UIEventSystem& ui) {
    switch (e.kind) {
        case InputEvent::Down:
            if (pointerDown_) break;  // one touch at a time
            pointerDown_ = true;
            position_ = e.position;
            ui.PointerDown(e.position);
            // Read after PointerDown, so that it tells of this press. It stays set after the
            // release, where held() ignores it because pointerDown_ is false.
            pointerOnButton_ = ui.pressOnButton();
            if (!pointerOnButton_) ++presses_;
            break;
        case InputEvent::Up:
            if (!pointerDown_) break;
            pointerDown_ = false;
            position_ = e.position;
            ui.PointerUp(e.position);
            break;
        case InputEvent::Cancel:
            if (!pointerDown_) break;
            pointerDown_ = false;
            ui.PointerCancel(position_);
            break;
        case InputEvent::HoldKey:
            // A repeated HoldKey without a ReleaseKey between counts as one press.
            if (!keyHeld_) ++presses_;
            keyHeld_ = true;
            break;
        case InputEvent::ReleaseKey:
            keyHeld_ = false;
            break;
        case InputEvent::Tap: {
            // Press and release on the element's centre, as a finger would.
            GameObject* o = ui.FindElement(e.target);
            if (!o) {
                Debug::Log("Input script: no UI element \"" + e.target + "\" to tap");
                break;
            }
            Vec2 c = o->rectTransform()->WorldRect().center();
            // Going through Apply gives a tap the rules of a real press: off a button it raises
            // presses_, yet leaves the pointer up.
            Apply({InputEvent::Down, c, {}}, ui);
            Apply({InputEvent::Up, c, {}}, ui);
            break;
        }
        case InputEvent::Back:
            ++backPresses_;
            break;
    }
}
