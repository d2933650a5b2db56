/*
 * Counts a time down to zero and reports its progress to an optional smoother and two callbacks.
 * Update or FixedUpdate, chosen by isFixedStep, calls Step, which uses up the start delay, lowers
 * countdown, runs the execute callback and the smoother, and at zero runs the completion callback.
 * The flags then decide whether the timer is removed, restarts or stays idle. Setters return the
 * timer for chaining, and a later one can override flags set by an earlier one. Freed timers wait
 * in a list for reuse.
 */
#include "toolkit/Countdown.h"

#include <utility>

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/loop/Engine.h"
#include "engine/core/Time.h"

REGISTER_COMPONENT(Countdown);

namespace {
// Blocks of exactly sizeof(Countdown), linked through their first word; single-threaded like the
// rest of the object model. Other sizes (types derived from Countdown) go to the component pool.
struct FreeTimer {
    FreeTimer* next;
};
FreeTimer* g_freeTimers = nullptr;
int g_freeTimerCount = 0;
}  // namespace

void* Countdown::operator new(std::size_t size) {
    if (size == sizeof(Countdown) && g_freeTimers) {
        FreeTimer* b = g_freeTimers;
        g_freeTimers = b->next;
        --g_freeTimerCount;
        return b;
    }
    return Component::operator new(size);
}

void Countdown::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (size != sizeof(Countdown)) {
        Component::operator delete(p, size);
        return;
    }
    // The object is already destroyed, so its first word is free to hold the link. The block stays
    // in this list and does not return to the component pool.
    auto* b = static_cast<FreeTimer*>(p);
    b->next = g_freeTimers;
    g_freeTimers = b;
    ++g_freeTimerCount;
}

// Counts free blocks, not timers in use: Reserve(8) with 3 free adds 5. The blocks are raw memory,
// filed as free without a constructor having run.
void Countdown::Reserve(int count) {
    while (g_freeTimerCount < count)
        Countdown::operator delete(Component::operator new(sizeof(Countdown)), sizeof(Countdown));
}

// The share of the time that has passed, kept within 0 to 1: with 1 left of 4 it is 0.75. Zero
// left is tested first, so a timer of length 0 counts as finished.
float Countdown::percent() const {
    const float c = countdown, i = initialCountdown;
    if (c == 0) return 1;
    if (c == i) return 0;
    // c / i would be +inf (above 1) or -inf (below 0): same answers without dividing by zero.
    if (i == 0) return c > 0 ? 0.0f : 1.0f;
    const float r = c / i;
    if (r > 1) return 0;
    if (r < 0) return 1;
    return 1 - r;
}

float Countdown::stepLength() const {
    return overrideTimeScale ? kOverrideStep : Time::deltaTime();
}

Countdown* Countdown::New(GameObject* host, float _initialCountdown) {
    auto* c = host->AddComponent<Countdown>();
    c->countdown = c->initialCountdown = _initialCountdown;
    c->isActivate = true;
    c->destroyOnComplete = true;
    return c;
}

Countdown* Countdown::SetCountdownAttributes(float _initialCountdown) {
    countdown = initialCountdown = _initialCountdown;
    isActivate = true;
    destroyOnComplete = true;
    return this;
}

Countdown* Countdown::SetSmoothCountdownAttributes(std::shared_ptr<Smooth> _smooth,
                                                   float _countdown, bool _isFixedStep) {
    smooth = std::move(_smooth);
    countdown = initialCountdown = _countdown;
    isFixedStep = _isFixedStep;
    isActivate = true;
    destroyOnComplete = true;
    return this;
}

// The smoother is part of this timer, so neither the returned pointer nor a copy of smooth may be
// used after the timer is destroyed.
IntSmooth* Countdown::UseOwnIntSmooth() {
    // Aliasing an empty owner: no control block, nothing counted or freed.
    smooth = std::shared_ptr<Smooth>(std::shared_ptr<Smooth>(), &ownIntSmooth_);
    return &ownIntSmooth_;
}

Countdown* Countdown::SetCountdownName(std::string _name) {
    countdownName = std::move(_name);
    return this;
}

Countdown* Countdown::SetActivate(bool _activate) {
    isActivate = _activate;
    return this;
}

// The delay is also kept as the initial one, so each restart waits for it again.
Countdown* Countdown::SetDelay(float _delayStart) {
    delayStart = initialDelayStart = _delayStart;
    delayingStart = true;
    return this;
}

Countdown* Countdown::SetDestroyOnComplete(bool _destroyOnComplete) {
    destroyOnComplete = _destroyOnComplete;
    return this;
}

Countdown* Countdown::SetActivateAndDestroyOnComplete(bool _activateAndDestroy) {
    isActivate = destroyOnComplete = _activateAndDestroy;
    return this;
}

Countdown* Countdown::SetAutoRestart(bool _autoRestart) {
    autoRestart = _autoRestart;
    // A removed timer could not restart. The SetCountdownAttributes calls turn destroyOnComplete
    // on again, so call them before this.
    if (_autoRestart) destroyOnComplete = false;
    return this;
}

Countdown* Countdown::SetOverrideTimeScale(bool _overrideTimeScale) {
    overrideTimeScale = _overrideTimeScale;
    return this;
}

Countdown* Countdown::SetFixedStep(bool _isFixedStep) {
    isFixedStep = _isFixedStep;
    return this;
}

Countdown* Countdown::SetEasing(EasingType _easingType) {
    // Without a smoother the setting is lost, so set the smoother first; the same goes for
    // SetInOut.
    if (smooth) smooth->easingType = _easingType;
    return this;
}

Countdown* Countdown::SetInOut(InOutType _inOutType) {
    if (smooth) smooth->inOutType = _inOutType;
    return this;
}

Countdown* Countdown::SetExecuteFunction(_F::Void<> _function) {
    executeExecutor = std::make_unique<ExecutorFunction>(std::move(_function));
    return this;
}

Countdown* Countdown::SetCompleteFunction(_F::Void<> _function) {
    completeExecutor = std::make_unique<ExecutorFunction>(std::move(_function));
    return this;
}

Countdown* Countdown::RestartCountdown() {
    delayingStart = true;
    isActivate = true;
    countdown = initialCountdown;
    delayStart = initialDelayStart;
    if (smooth) smooth->ResetSmooth();
    return this;
}

Countdown* Countdown::RestartCountdown(float _time) {
    initialCountdown = _time;
    return RestartCountdown();
}

Countdown* Countdown::Deactivate() {
    isActivate = false;
    return this;
}

Countdown* Countdown::Activate() {
    isActivate = true;
    return this;
}

Countdown* Countdown::Complete() {
    // Zeroed first so that Execute hands the smoother a percent of 1.
    countdown = 0;
    Execute();
    isActivate = false;
    if (destroyOnComplete) Remove();
    Run(completeExecutor);
    if (autoRestart) RestartCountdown();
    return this;
}

Countdown* Countdown::ForceExecuteComplete() {
    Run(completeExecutor);
    return this;
}

Countdown* Countdown::ForceExecuteSmooth() {
    Execute();
    return this;
}

// Makes the first IsReadyAndRestart succeed at once. The timer must survive its completion to be
// asked again, hence no destroyOnComplete.
Countdown* Countdown::ReadyAtStart() {
    countdown = 0;
    isActivate = false;
    destroyOnComplete = false;
    delayingStart = false;
    return this;
}

// True once per run: a success starts the next run, and calls fail until that one has reached
// zero.
bool Countdown::IsReadyAndRestart() {
    if (isActivate || countdown != 0) return false;
    RestartCountdown();
    return true;
}

void Countdown::Update() {
    if (!isFixedStep && isActivate) Step();
}

void Countdown::FixedUpdate() {
    if (isFixedStep && isActivate) Step();
}

void Countdown::DoInternalCountdown() {
    if (countdown > 0) countdown -= stepLength();
    // Step tests for exactly 0, so an overshoot is cut off: 0.01 left less a step of 0.02 becomes
    // 0, not -0.01.
    if (countdown < 0) countdown = 0;
}

void Countdown::Execute() {
    Run(executeExecutor);
    if (smooth) {
        // Held for the call: the smoother's own callback may swap the timer's smoother.
        std::shared_ptr<Smooth> s = smooth;
        s->Execute(percent());
    }
}

void Countdown::Step() {
    if (delayingStart) {
        // A delay of 0.05 with steps of 0.02 waits two steps; the third ends it and already
        // counts.
        if (delayStart > 0) delayStart -= stepLength();
        if (delayStart <= 0) {
            delayingStart = false;
            delayStart = 0;
        }
        // The step that ends the delay goes on to count with a full step.
        if (delayingStart) return;
    }
    DoInternalCountdown();
    Execute();
    if (countdown == 0) {
        // Cleared before the callback, so that a callback may start the timer again. The two flags
        // below are read after it, so it can change them too.
        isActivate = false;
        if (smooth) smooth->FinishSmooth();
        Run(completeExecutor);
        if (destroyOnComplete) Remove();
        if (autoRestart) RestartCountdown();
    }
}

void Countdown::Remove() {
    // Takes effect at the end of the frame; the rest of this operation still runs.
    if (Engine* e = Engine::Current()) e->scene().Destroy(this);
}

void Countdown::Run(std::unique_ptr<IExecutor>& slot) {
    if (!slot) return;
    // Taken out of the slot while it runs, so a callback that sets a new one doesn't destroy
    // itself midway. It goes back only if the slot is still empty, and a nested call meanwhile
    // finds nothing to run.
    std::unique_ptr<IExecutor> running = std::move(slot);
    running->Execute();
    if (!slot) slot = std::move(running);
}

void Countdown::Fields(FieldReader& r) {
    r.Field("countdownName", countdownName);
    r.Field("isFixedStep", isFixedStep);
    r.Field("countdown", countdown);
    r.Field("initialCountdown", initialCountdown);
    r.Field("delayStart", delayStart);
    r.Field("initialDelayStart", initialDelayStart);
    r.Field("overrideTimeScale", overrideTimeScale);
    r.Field("isActivate", isActivate);
    r.Field("destroyOnComplete", destroyOnComplete);
    r.Field("autoRestart", autoRestart);
    r.Field("delayingStart", delayingStart);
}
