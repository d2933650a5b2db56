/*
 * Advances the clocks and runs everything in a frame that depends on them, from input to drawing.
 * Scene loads and clone requests made during a frame are recorded, and EndOfFrame carries them out
 * once the updates are done; LoadSceneNow calls it at once. Engines nest: a new one becomes
 * current and its destructor hands that role, and the input, back to the previous one, so they
 * must be destroyed in the reverse order of creation.
 */
#include "engine/loop/Engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/content/ContentDb.h"
#include "engine/content/Instantiate.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/UIEventSystem.h"

namespace {
// Components a level may add in play beyond what its load made (timers, effects, a passenger).
constexpr size_t kComponentRoom = 64;
}  // namespace

Engine::Engine(Trace* trace) {
    if (!trace) {
        ownTrace_ = std::make_unique<Trace>();
        trace = ownTrace_.get();
    }
    trace_ = trace;
    previous_ = current_;
    current_ = this;
    // fixedTime_ starts at 0 in each engine and Frame compares it with these shared clocks, so
    // they restart together.
    Time::Reset();
    input_ = std::make_unique<InputSystem>();
    Input::Attach(input_.get());
    physics_ = std::make_unique<Physics2D>();
    scene_ = std::make_unique<Scene>();
    scene_->Connect(trace_, &tweens_, physics_.get());
    ui_ = std::make_unique<UIEventSystem>(*scene_, *trace_, tweens_);
}

Engine::~Engine() {
    // Objects first (their last hooks may still reach the subsystems), then the rest.
    scene_->Clear();
    // Cleared after the objects, so routines and tweens started by the last hooks go too.
    scene_->routines().Clear();
    tweens_.Clear();
    ui_.reset();
    scene_.reset();
    physics_.reset();
    input_.reset();
    Input::Attach(previous_ ? previous_->input_.get() : nullptr);
    // Changed last: hooks run by the clearing above still find this engine through Engine::Get().
    current_ = previous_;
}

void Engine::NoEngine() {
    std::fputs(
        "farelane: Engine::Get() called with no engine running (before start-up, after "
        "shutdown, or in a test that made none)\n",
        stderr);
    std::abort();
}

void Engine::AddInputSource(InputSource* source) {
    input_->AddSource(source);
}

void Engine::RemoveInputSource(InputSource* source) {
    input_->RemoveSource(source);
}

// A later request in the same frame replaces an earlier one. DoLoad relies on the check here, as
// it uses the scene's definition without a null test.
void Engine::LoadScene(const std::string& name) {
    if (!content_ || !content_->FindScene(name)) {
        Debug::Log("Scene '" + name + "' couldn't be loaded: no such scene");
        return;
    }
    pendingScene_ = name;
}

void Engine::LoadSceneNow(const std::string& name) {
    LoadScene(name);
    EndOfFrame();
}

void Engine::DoLoad(const std::string& name) {
    const UnitDef* unit = content_->FindScene(name);
    scene_->DestroyAllButPersistent();
    // Carries out the destruction just requested before any object of the new scene is built.
    scene_->Flush(Time::timeAsDouble());
    activeScene_ = name;
    ++sceneLoads_;
    // Also for a listener of scene lines alone: a run's summary starts over at every load.
    if (trace_->wanted("scene")) trace_->Emit("scene", {{"name", name}});
    InstantiateUnit(*scene_, *content_, *unit, nullptr, nullptr, nullptr, true);
    scene_->KeepRoom(kComponentRoom);
}

GameObject* Engine::Instantiate(Template t, Vec3 position, float rotation, Transform* parent) {
    if (!t || !content_) return nullptr;
    return InstantiateTemplate(*scene_, *content_, *t, parent, position, rotation);
}

void Engine::Prewarm(Template t, int count) {
    if (t && content_ && count > 0) prewarm_.emplace_back(t, count);
}

// Requests add up: (t, 2) and (t, 3) in one frame keep five clones of t alive together before the
// first is discarded.
void Engine::WarmPools() {
    std::vector<GameObject*> held;
    for (auto [t, count] : prewarm_)
        for (int i = 0; i < count; ++i)
            for (GameObject* root :
                 InstantiateUnit(*scene_, *content_, *t, nullptr, nullptr, nullptr, false))
                held.push_back(root);
    prewarm_.clear();
    for (GameObject* root : held) scene_->Discard(root);
}

void Engine::EndOfFrame() {
    // Repeats because a flush can run Start hooks that request another scene, and a freshly built
    // scene needs a flush of its own.
    for (;;) {
        scene_->Flush(Time::timeAsDouble());
        if (pendingScene_.empty()) break;
        std::string name = std::move(pendingScene_);
        // Emptied before the load, so a request made while loading is kept for the next pass.
        pendingScene_.clear();
        DoLoad(name);
    }
    // After the loop, so requests from the new scene's Start hooks are met in this same frame.
    if (!prewarm_.empty()) WarmPools();
}

void Engine::Frame(double realDelta) {
    // Objects made between frames (start-up, tests) get their Start before this frame runs.
    if (scene_->HasPendingWork() || !pendingScene_.empty()) EndOfFrame();
    double dt = virtualClock_ ? 1.0 / 60.0 : std::clamp(realDelta, 0.0, kMaxDelta);
    ++Time::frameCount_;
    Time::unscaledDeltaTime_ = static_cast<float>(dt);
    // Real time takes the unclamped delta: after a 5 s gap it moves by 5 s, game time by at most
    // 0.1 s at scale 1. The virtual clock divides the frame count, so rounding errors don't build
    // up: frame 90 is 1.5 s.
    Time::realtime_ =
        virtualClock_ ? static_cast<double>(Time::frameCount_) / 60.0 : Time::realtime_ + realDelta;
    double gameDt = paused_ ? 0.0 : dt * Time::timeScale_;
    Time::deltaTime_ = static_cast<float>(gameDt);
    Time::time_ += gameDt;

    input_->Run(Time::timeAsDouble(), *ui_);

    fixedStepsThisFrame_ = 0;
    // Time short of a whole step waits for later frames: with 1/60 s frames the first runs no
    // step, and the second, at 0.033 s, runs one.
    const double step = Time::fixedDeltaTime_;
    // Small tolerance: 50 steps of 0.02 s fit in 60 frames of 1/60 s.
    while (fixedTime_ + step <= Time::time_ + 1e-9) {
        fixedTime_ += step;
        Time::inFixedStep_ = true;
        scene_->FixedUpdateAll();
        physics_->Step();
        Time::inFixedStep_ = false;
        ++fixedStepsThisFrame_;
    }

    scene_->UpdateAll();
    scene_->routines().Update(Time::time_);
    tweens_.Update(Time::deltaTime_);
    EndOfFrame();
    if (onDraw) onDraw();
}

void Destroy(GameObject* obj, float delay) {
    // Goes through the object's own scene, so no current engine is needed, unlike Instantiate and
    // Prewarm below.
    if (obj) obj->scene().Destroy(obj, delay);
}

void Destroy(Component* c) {
    if (c && c->gameObject()) c->gameObject()->scene().Destroy(c);
}

void DontDestroyOnLoad(GameObject* obj) {
    if (obj) obj->scene().DontDestroyOnLoad(obj);
}

GameObject* Instantiate(Template t, Vec3 position, float rotation, Transform* parent) {
    return Engine::Get().Instantiate(t, position, rotation, parent);
}

void Prewarm(Template t, int count) {
    Engine::Get().Prewarm(t, count);
}

void Prewarm(const std::vector<Template>& templates, int count) {
    for (Template t : templates) Prewarm(t, count);
}
