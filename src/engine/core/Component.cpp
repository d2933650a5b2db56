/*
 * Passes a component's requests for routines, tweens and enable changes to the scene of its
 * object, and takes its memory from the small block pool. The routine, tween and transform calls
 * use gameObject_ untested, so the component must be attached first; SetEnabled and
 * isActiveAndEnabled also work without an object.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SmallBlockPool.h"

namespace {
// fn is taken by value so that it lives in the coroutine's frame across the waits. With repeat,
// delay 2 and rate 0.5, the calls come at about 2, 2.5 and 3 seconds.
Routine InvokeRoutine(std::function<void()> fn, float delay, float rate, bool repeat) {
    co_await Wait(delay);
    fn();
    while (repeat) {
        co_await Wait(rate);
        fn();
    }
}
}  // namespace

Component::~Component() = default;

void* Component::operator new(std::size_t size) {
    return SmallBlockPool::Allocate(size);
}

// The virtual destructor makes size that of the real derived type, matching what operator new
// asked for.
void Component::operator delete(void* p, std::size_t size) noexcept {
    SmallBlockPool::Free(p, size);
}

TweenManager& Component::Tweens() const {
    return gameObject_->scene().tweens();
}

Transform& Component::transform() const {
    return gameObject_->transform();
}

void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    if (!destroyRequested() && gameObject_) gameObject_->scene().EnableChanged(this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !destroyRequested();
}

RoutineId Component::StartCoroutine(Routine routine) {
    return gameObject_->scene().routines().Start(this, std::move(routine));
}

void Component::StopCoroutine(RoutineId id) {
    gameObject_->scene().routines().Stop(id);
}

void Component::StopAllCoroutines() {
    gameObject_->scene().routines().StopAllOf(this);
}

void Component::Invoke(std::function<void()> fn, float delay) {
    invokes_.push_back(StartCoroutine(InvokeRoutine(std::move(fn), delay, 0, false)));
}

void Component::InvokeRepeating(std::function<void()> fn, float delay, float rate) {
    invokes_.push_back(StartCoroutine(InvokeRoutine(std::move(fn), delay, rate, true)));
}

void Component::CancelInvoke() {
    // Stops just the routines begun by Invoke and InvokeRepeating; the component's others keep
    // running.
    for (RoutineId id : invokes_) gameObject_->scene().routines().Stop(id);
    invokes_.clear();
}
