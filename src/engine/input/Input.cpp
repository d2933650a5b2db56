#include "engine/input/Input.h"

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"

bool Input::GetMouseButton(int button) {
    return button == 0 && Engine::Get().input().held();
}

Vec2 Input::mousePosition() {
    return Engine::Get().input().position();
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
