#include "engine/ui/Button.h"

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"

REGISTER_COMPONENT(Button);

Color Button::StateTint() const {
    if (!interactable) return disabledColor;
    if (pressed()) return pressedColor;
    return {1, 1, 1, 1};
}

void Button::OnPointerDown(PointerEventData&) {
    if (interactable) pressed_ = true;
}

void Button::OnPointerUp(PointerEventData&) {
    pressed_ = false;
}

void Button::OnPointerClick(PointerEventData&) {
    if (!interactable || !isActiveAndEnabled()) return;
    // A listener may add listeners or even load another scene: call a copy, which never
    // touches the button again.
    auto listeners = onClick;
    for (auto& fn : listeners)
        if (fn) fn();
}

void Button::Fields(FieldReader& r) {
    r.Field("interactable", interactable);
    r.Field("pressedScale", pressedScale);
    r.Field("pressedColor", pressedColor);
    r.Field("disabledColor", disabledColor);
}
