#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "engine/content/ContentDb.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Trace.h"
#include "engine/routines/RoutineScheduler.h"
#include "engine/routines/TweenManager.h"
#include "engine/ui/UIEventSystem.h"

// The frame loop and the subsystems it drives. One frame, in this order:
//   1. input (queued pointer events, scripted input, UI presses)
//   2. fixed steps of 0.02 s as game time accumulates: FixedUpdate, physics step, contacts
//   3. Update
//   4. routines whose wait is over
//   5. tweens
//   6. end of frame: destruction, scene load, Start of new components (until nothing is queued)
//   7. draw
class Engine {
  public:
    Engine();
    ~Engine();
    static Engine& Get() { return *current_; }
    static Engine* Current() { return current_; }

    Scene& scene() { return *scene_; }
    RoutineScheduler& routines() { return routines_; }
    TweenManager& tweens() { return tweens_; }
    Physics2D& physics() { return *physics_; }
    UIEventSystem& ui() { return *ui_; }
    Trace& trace() { return trace_; }

    const ContentDb* content() const { return content_; }
    void SetContent(const ContentDb* db) { content_ = db; }

    // Loads a scene at the end of the frame: every object that does not survive loads goes,
    // then the scene is built from the parsed content. Unknown names are logged and ignored.
    void LoadScene(const std::string& name);
    // Loads at once (start-up, tests).
    void LoadSceneNow(const std::string& name);
    const std::string& activeScene() const { return activeScene_; }
    int sceneLoads() const { return sceneLoads_; }

    GameObject* Instantiate(Template t, Vec3 position, float rotation = 0,
                            Transform* parent = nullptr);

    // Runs one frame. realDelta is the time since the last frame; with virtual clocks (headless)
    // every frame is exactly 1/60 s of both game and real time.
    void Frame(double realDelta);
    void SetVirtualClock(bool v) { virtualClock_ = v; }
    // Pausing (focus lost, app in background): game time stands still, frames still run.
    void SetPaused(bool p) { paused_ = p; }
    bool paused() const { return paused_; }
    int fixedStepsThisFrame() const { return fixedStepsThisFrame_; }

    // Platform hooks: event polling before the input phase, drawing after the frame.
    std::function<void()> onPollEvents;
    std::function<void()> onDraw;
    std::function<void(double now)> onInputPhase;  // scripted input

    // Longest frame the clocks accept: a resume after minutes is clamped, never replayed.
    static constexpr double kMaxDelta = 0.1;

  private:
    void ApplyInput();
    void EndOfFrame();
    void DoLoad(const std::string& name);

    static inline Engine* current_ = nullptr;
    Engine* previous_ = nullptr;
    const ContentDb* content_ = nullptr;
    Trace trace_;
    RoutineScheduler routines_;
    TweenManager tweens_;
    std::unique_ptr<Physics2D> physics_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<UIEventSystem> ui_;
    std::string pendingScene_;
    std::string activeScene_;
    int sceneLoads_ = 0;
    double fixedTime_ = 0;
    bool virtualClock_ = false;
    std::atomic<bool> paused_{false};  // set from the platform's lifecycle callback
    int fixedStepsThisFrame_ = 0;
};

// Shorthands for game code.
inline void Destroy(GameObject* obj, float delay = 0) {
    Engine::Get().scene().Destroy(obj, delay);
}
inline void Destroy(Component* c) {
    Engine::Get().scene().Destroy(c);
}
inline void DontDestroyOnLoad(GameObject* obj) {
    Engine::Get().scene().DontDestroyOnLoad(obj);
}
inline GameObject* Instantiate(Template t, Vec3 position, float rotation = 0,
                               Transform* parent = nullptr) {
    return Engine::Get().Instantiate(t, position, rotation, parent);
}
inline TweenManager& Tweens() {
    return Engine::Get().tweens();
}
