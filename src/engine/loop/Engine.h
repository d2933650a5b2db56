#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Trace.h"
#include "engine/routines/TweenManager.h"

class ContentDb;
class InputSource;
class InputSystem;
class Physics2D;
class UIEventSystem;
struct UnitDef;
using Template = const UnitDef*;

// The frame loop and the subsystems it drives. One frame, in this order:
//   1. input: every input source is polled (window, scripted input), then the queue is applied
//      to the pointer state and the UI
//   2. fixed steps of 0.02 s as game time accumulates: FixedUpdate, physics step, contacts
//   3. Update
//   4. routines whose wait is over
//   5. tweens
//   6. end of frame: destruction, scene load, Start of new components (until nothing is queued)
//   7. draw
// The engine owns the clocks (Time reads them), the input, the physics world, the scene, the UI
// events, routines and tweens. It does not own the content, the trace, the store or the sound:
// those outlive it (see Runtime), so the last hooks of the scene, run by the destructor, can
// still use them. Tests make an engine on its own; it then keeps a trace of its own.
class Engine {
  public:
    // trace: where the frame's events go; null makes one owned by this engine.
    explicit Engine(Trace* trace = nullptr);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running engine. Asking when there is none is a programming error: it stops the
    // program with a message saying so.
    static Engine& Get() {
        if (!current_) NoEngine();
        return *current_;
    }
    static Engine* Current() { return current_; }

    Scene& scene() { return *scene_; }
    RoutineScheduler& routines() { return scene_->routines(); }
    TweenManager& tweens() { return tweens_; }
    Physics2D& physics() { return *physics_; }
    UIEventSystem& ui() { return *ui_; }
    InputSystem& input() { return *input_; }
    Trace& trace() { return *trace_; }

    const ContentDb* content() const { return content_; }
    void SetContent(const ContentDb* db) {
        content_ = db;
        scene_->SetContent(db);
    }

    // Sources are polled in the input phase, in the order added; not owned.
    void AddInputSource(InputSource* source);
    void RemoveInputSource(InputSource* source);

    // Loads a scene at the end of the frame: every object that does not survive loads goes,
    // then the scene is built from the parsed content. Unknown names are logged and ignored.
    void LoadScene(const std::string& name);
    // Loads at once (start-up, tests).
    void LoadSceneNow(const std::string& name);
    const std::string& activeScene() const { return activeScene_; }
    int sceneLoads() const { return sceneLoads_; }

    GameObject* Instantiate(Template t, Vec3 position, float rotation = 0,
                            Transform* parent = nullptr);
    // Asks for the pools to hold count clones of t besides everything alive. The clones of all
    // the requests of a frame are made together at its end (so the pools cover them all alive
    // at once: a passenger, its bubbles and the crash effect) and discarded without hooks.
    void Prewarm(Template t, int count);

    // Runs one frame. realDelta is the time since the last frame; with virtual clocks (headless)
    // every frame is exactly 1/60 s of both game and real time.
    void Frame(double realDelta);
    void SetVirtualClock(bool v) { virtualClock_ = v; }
    // The developer panel (add money, erase the store) is offered: never on a player's build.
    void SetDeveloper(bool v) { developer_ = v; }
    bool developer() const { return developer_; }
    // Pausing (focus lost, app in background): game time stands still, frames still run.
    void SetPaused(bool p) { paused_ = p; }
    bool paused() const { return paused_; }
    int fixedStepsThisFrame() const { return fixedStepsThisFrame_; }

    // Platform hook: drawing after the frame.
    std::function<void()> onDraw;

    // Longest frame the clocks accept: a resume after minutes is clamped, never replayed.
    static constexpr double kMaxDelta = 0.1;

  private:
    [[noreturn]] static void NoEngine();
    void EndOfFrame();
    void DoLoad(const std::string& name);
    void WarmPools();

    static inline Engine* current_ = nullptr;
    Engine* previous_ = nullptr;
    const ContentDb* content_ = nullptr;
    std::unique_ptr<Trace> ownTrace_;
    Trace* trace_ = nullptr;
    TweenManager tweens_;
    std::unique_ptr<InputSystem> input_;
    std::unique_ptr<Physics2D> physics_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<UIEventSystem> ui_;
    std::string pendingScene_;
    std::string activeScene_;
    int sceneLoads_ = 0;
    double fixedTime_ = 0;
    bool virtualClock_ = false;
    bool developer_ = false;
    std::atomic<bool> paused_{false};  // set from the platform's lifecycle callback
    int fixedStepsThisFrame_ = 0;
    std::vector<std::pair<Template, int>> prewarm_;
};

// Shorthands for game code.
void Destroy(GameObject* obj, float delay = 0);
void Destroy(Component* c);
void DontDestroyOnLoad(GameObject* obj);
GameObject* Instantiate(Template t, Vec3 position, float rotation = 0, Transform* parent = nullptr);
// Readies count clones of each template (objects, components, their checked fields) at the end
// of this frame, so that cloning them during play allocates nothing: call it at load.
void Prewarm(Template t, int count = 1);
void Prewarm(const std::vector<Template>& templates, int count = 1);
inline TweenManager& Tweens() {
    return Engine::Get().tweens();
}
