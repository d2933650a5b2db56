#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"

class GameObject;

// The game's screens are UI elements shown and hidden by name. Showing activates the element and
// pops it in (scale from 0.8 to its own size, out-back, 0.25 s); hiding shrinks it a little and
// deactivates it at the end, so a hidden screen stays in the scene for its next showing. Works on
// the current engine's UI (UIEventSystem::Current), which keeps the screens' states.
class UIScreens {
  public:
    static constexpr float kShowSeconds = 0.25f;
    static constexpr float kHideSeconds = 0.15f;
    static constexpr float kSmallScale = 0.8f;

    // category: the game files every screen under "Uncategorized"; it changes nothing here.
    static void Show(const std::string& name, const std::string& category = "Uncategorized");
    static void Hide(const std::string& name);
    // Active and not on its way out.
    static bool IsShown(const std::string& name);

    // The first UI element with this name in the scene, active or not (depth first, roots in
    // order), or null.
    static GameObject* Find(const std::string& name);

  private:
    static constexpr size_t kScreensKept = 32;
};
