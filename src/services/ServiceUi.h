#pragma once
#include <functional>
#include <string_view>

class GameObject;
class Text;

// Small helpers for the screens the services put up on their own canvas (consent, adverts,
// leaderboard): they find their parts by name under the canvas, like the game's screens.
class ServiceUi {
  public:
    // The first object with this name under root (root included), active or not, or null.
    static GameObject* Find(GameObject* root, std::string_view name);
    // The Text of the named object under root, or null.
    static Text* FindText(GameObject* root, std::string_view name);
    // Makes every button of this name under root call fn on a click. False if there is none.
    static bool OnClick(GameObject* root, std::string_view name, std::function<void()> fn);
};
