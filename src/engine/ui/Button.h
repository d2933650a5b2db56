#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/ui/PointerHandlers.h"

// A tappable UI element: clicks (press and release inside) call the onClick listeners. While
// held it looks pressed (darker, slightly smaller); a non-interactable button still catches
// presses, so nothing under it reacts, but ignores them.
class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
  public:
    bool interactable = true;
    float pressedScale = 0.95f;
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    std::vector<std::function<void()>> onClick;

    void AddListener(std::function<void()> fn) { onClick.push_back(std::move(fn)); }
    void RemoveAllListeners() { onClick.clear(); }

    // Held down right now (and able to click).
    bool pressed() const { return pressed_ && interactable && isActiveAndEnabled(); }
    // Multiplies the colour of the button's own graphic for its state.
    Color StateTint() const;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void OnDisable() override { pressed_ = false; }
    void Fields(FieldReader& r) override;

  private:
    bool pressed_ = false;
};
