/*
 * Shows and hides UI elements by name with scale tweens, keeping each screen's authored scale,
 * latest tween id and hiding flag in the current UIEventSystem. Show and Hide find the object,
 * fetch its state through StateOf and start a tween only if the screen is not already in, or
 * heading for, the wanted state; the trace line is written either way. A screen stays active while
 * it shrinks, so the hiding flag is what tells a leaving screen from a shown one.
 */
#include "engine/ui/UIScreens.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/platform/Trace.h"
#include "engine/routines/TweenManager.h"
#include "engine/ui/UIEventSystem.h"

namespace {
// Inactive objects are searched too, since a hidden screen is inactive and Show must find it. An
// object being destroyed hides its whole subtree from the search.
GameObject* FindIn(GameObject* obj, const std::string& name) {
    if (obj->destroyRequested()) return nullptr;
    if (obj->rectTransform() && obj->name == name) return obj;
    for (Transform* c : obj->transform().children())
        if (GameObject* hit = FindIn(c->gameObject(), name)) return hit;
    return nullptr;
}

using State = UIEventSystem::ScreenState;

// Find returns null when no engine runs, so Show, Hide and IsShown return before they reach this
// abort.
UIEventSystem& Ui() {
    UIEventSystem* ui = UIEventSystem::Current();
    if (!ui) {
        std::fputs("farelane: UIScreens used with no engine running\n", stderr);
        std::abort();
    }
    return *ui;
}

void Emit(const char* op, const std::string& name) {
    Trace& trace = Ui().trace();
    if (trace.wanted()) trace.Emit("screen", {{"op", op}, {"name", name}});
}

// The reference points into the vector, so it holds only until the next StateOf call, which may
// erase or add entries. Call this before scaling a screen, as the first call records its current
// scale as the authored one.
State& StateOf(GameObject* screen, size_t room) {
    std::vector<State>& states = Ui().screenStates();
    // Screens of earlier scene loads are gone: forget them.
    std::erase_if(states, [](const State& s) { return !s.screen; });
    for (State& s : states)
        if (s.screen == screen) return s;
    // Its size as authored; a screen that is mid-animation is never met here for the first time.
    // Room for every screen of the scene, kept, so that the first show during play allocates
    // nothing.
    if (states.capacity() == 0) states.reserve(room);
    states.push_back({screen, screen->transform().localScale});
    return states.back();
}
}  // namespace

GameObject* UIScreens::Find(const std::string& name) {
    UIEventSystem* ui = UIEventSystem::Current();
    if (!ui) return nullptr;
    for (GameObject* root : ui->scene().roots())
        if (GameObject* hit = FindIn(root, name)) return hit;
    return nullptr;
}

void UIScreens::Show(const std::string& name, const std::string& /*category*/) {
    GameObject* screen = Find(name);
    if (!screen) {
        Debug::Log("UIScreens: no screen named \"" + name + "\" to show");
        return;
    }
    State& s = StateOf(screen, kScreensKept);
    // A screen on its way out counts as not shown, so Show in the middle of a hide brings it back.
    bool shown = screen->activeSelf() && !s.hiding;
    if (!shown) {
        TweenManager& tweens = Ui().tweens();
        // A hide left running would scale against the new tween and deactivate the screen at its
        // end.
        if (s.tween) tweens.Cancel(s.tween);
        s.hiding = false;
        // Set before activation so the screen does not appear at full size first: a rest scale of
        // 2 starts at 1.6 and grows to 2.
        screen->transform().localScale = s.restScale * kSmallScale;
        screen->SetActive(true);
        s.tween = tweens.Scale(screen, s.restScale, kShowSeconds).SetEase(Ease::OutBack).id();
    }
    Emit("show", name);
}

void UIScreens::Hide(const std::string& name) {
    GameObject* screen = Find(name);
    if (!screen) {
        Debug::Log("UIScreens: no screen named \"" + name + "\" to hide");
        return;
    }
    State& s = StateOf(screen, kScreensKept);
    if (screen->activeSelf() && !s.hiding) {
        TweenManager& tweens = Ui().tweens();
        if (s.tween) tweens.Cancel(s.tween);
        // Set at the start of the shrink, so IsShown is false at once and a repeated Hide starts
        // no second tween.
        s.hiding = true;
        Ref<GameObject> ref = screen;
        s.tween = tweens.Scale(screen, s.restScale * kSmallScale, kHideSeconds)
                      .SetEase(Ease::InBack)
                      .OnComplete([ref] {
                          // The screen may have been destroyed while the tween ran; the Ref then
                          // reads as null.
                          GameObject* obj = ref.get();
                          if (!obj) return;
                          // Looked up again because the vector may have changed since Hide took
                          // its reference.
                          State& st = StateOf(obj, kScreensKept);
                          st.hiding = false;
                          st.tween = 0;
                          obj->SetActive(false);
                          // Back to its own size, so it looks right however it is next shown.
                          obj->transform().localScale = st.restScale;
                      })
                      .id();
    }
    Emit("hide", name);
}

bool UIScreens::IsShown(const std::string& name) {
    GameObject* screen = Find(name);
    if (!screen || !screen->activeInHierarchy()) return false;
    // Reads the list directly, so asking adds no entry. A screen with no entry is judged by its
    // active state alone.
    for (const State& s : Ui().screenStates())
        if (s.screen == screen) return !s.hiding;
    return true;
}
