#pragma once
#include "engine/core/Component.h"
#include "engine/ui/PointerHandlers.h"

// The tap-to-start area: the touch that lands on it hands the car to the player. It reacts on
// touch-down, so the same finger usually keeps holding and the car drives off at once.
class OnMouseDownScript : public Component, public IPointerDownHandler {
  public:
    void OnPointerDown(PointerEventData& e) override;
};
