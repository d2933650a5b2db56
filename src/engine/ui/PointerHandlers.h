#pragma once
#include "engine/core/MathTypes.h"

class GameObject;

struct PointerEventData {
    Vec2 position;  // canvas units, origin bottom left
    GameObject* pressTarget = nullptr;
};

// Interfaces a UI component implements to get presses. The press goes to the first handler on
// the topmost element under the pointer or on its parents.
class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
