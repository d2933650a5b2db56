/*
 * Forwards static calls to the attached InputSystem; with none attached they abort with a message,
 * except Reset, which does nothing.
 */
#include "engine/input/Input.h"

#include <cstdio>
#include <cstdlib>

#include "engine/input/InputSystem.h"

InputSystem& Input::Current() {
    if (!current_) {
        std::fputs("farelane: Input used with no engine running\n", stderr);
        std::abort();
    }
    return *current_;
}

bool Input::GetMouseButton(int button) {
    return button == 0 && Current().held();
}

Vec2 Input::mousePosition() {
    return Current().position();
}

std::uint64_t Input::presses() {
    return Current().presses();
}

std::uint64_t Input::backPresses() {
    return Current().backPresses();
}

void Input::Queue(Event e) {
    Current().queue().Push(std::move(e));
}

void Input::ReleaseAll() {
    // Queued like other events, so whatever was queued earlier is still applied first.
    Current().queue().ReleaseAll();
}

void Input::Reset() {
    if (current_) current_->Reset();
}
