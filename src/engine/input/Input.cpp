#include "engine/input/Input.h"

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"

bool Input::GetMouseButton(int button) {
    return button == 0 && Engine::Get().input().held();
}

Vec2 Input::mousePosition() {
    return Engine::Get().input().position();
}

std::uint64_t Input::presses() {
    return Engine::Get().input().presses();
}

std::uint64_t Input::backPresses() {
    return Engine::Get().input().backPresses();
}

void Input::Queue(Event e) {
    Engine::Get().input().queue().Push(std::move(e));
}

void Input::ReleaseAll() {
    Engine::Get().input().queue().ReleaseAll();
}

void Input::Reset() {
    if (Engine* e = Engine::Current()) e->input().Reset();
}
