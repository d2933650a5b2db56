#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"

class Scene;

// Hit-testing of the canvases and delivery of presses: pointer-down to the topmost element's
// handler (a raycast target with no handler swallows the press: a blocking layer), click on
// release inside the element that got the press. Only one pointer is tracked.
class UIEventSystem {
  public:
    explicit UIEventSystem(Scene& scene) : scene_(scene) {}
    // Topmost raycast target under p (canvas units, y up), or null.
    GameObject* Raycast(Vec2 p) const;
    void PointerDown(Vec2 p);
    void PointerUp(Vec2 p);
    // The press is lost (focus gone): the element is told of the release, nothing is clicked.
    void PointerCancel();
    // Every UI element in drawing order (back to front), for renderers and lookups.
    void CollectDrawOrder(std::vector<GameObject*>& out) const;
    // The first active UI element with this name, or null.
    GameObject* FindElement(const std::string& name) const;
    bool pressed() const { return pressed_; }
    // The latest press went to a button (an element that clicks), not to the play area.
    bool pressOnButton() const { return pressOnButton_; }

  private:
    GameObject* Release(Vec2 p);
    Scene& scene_;
    Ref<GameObject> press_;
    bool pressed_ = false;
    bool pressOnButton_ = false;
};
