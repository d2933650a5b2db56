#pragma once
#include "engine/core/Component.h"
#include "engine/ui/PointerHandlers.h"

// The tap-to-continue panel: the touch itself (not the release) gives the car back.
class Continue : public Component, public IPointerDownHandler {
  public:
    void OnPointerDown(PointerEventData& e) override;
};
