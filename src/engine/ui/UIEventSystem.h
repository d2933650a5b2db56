#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"

class Scene;
class Trace;
class TweenManager;

// The engine's UI: hit-testing of the canvases and delivery of presses (pointer-down to the
// topmost element's handler; a raycast target with no handler swallows the press: a blocking
// layer; click on release inside the element that got the press; one pointer is tracked), and
// the state of the screens that UIScreens shows and hides. The newest live one is the current
// one, which UIScreens works on.
class UIEventSystem {
  public:
    UIEventSystem(Scene& scene, Trace& trace, TweenManager& tweens);
    ~UIEventSystem();
    UIEventSystem(const UIEventSystem&) = delete;
    UIEventSystem& operator=(const UIEventSystem&) = delete;
    static UIEventSystem* Current() { return current_; }

    // Topmost raycast target under p (canvas units, y up), or null.
    GameObject* Raycast(Vec2 p) const;
    void PointerDown(Vec2 p);
    void PointerUp(Vec2 p);
    // The press is lost (focus gone): the element is told of the release at p (where the
    // pointer last was), nothing is clicked.
    void PointerCancel(Vec2 p);
    // Every UI element in drawing order (back to front), for renderers and lookups.
    void CollectDrawOrder(std::vector<GameObject*>& out) const;
    // The first active UI element with this name, or null.
    GameObject* FindElement(const std::string& name) const;
    bool pressed() const { return pressed_; }
    // The latest press went to a button (an element that clicks), not to the play area.
    bool pressOnButton() const { return pressOnButton_; }

    Scene& scene() const { return scene_; }
    Trace& trace() const { return trace_; }
    TweenManager& tweens() const { return tweens_; }

    // What UIScreens keeps of a screen: its authored size and its running show / hide tween.
    struct ScreenState {
        Ref<GameObject> screen;
        Vec3 restScale;
        std::uint64_t tween = 0;
        bool hiding = false;
    };
    std::vector<ScreenState>& screenStates() { return screens_; }

  private:
    GameObject* Release(Vec2 p);
    Scene& scene_;
    Trace& trace_;
    TweenManager& tweens_;
    Ref<GameObject> press_;
    bool pressed_ = false;
    std::vector<ScreenState> screens_;
    UIEventSystem* previous_ = nullptr;
    static inline UIEventSystem* current_ = nullptr;
    bool pressOnButton_ = false;
};
