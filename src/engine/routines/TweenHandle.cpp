/*
 * Looks the tween up afresh on each call, so a setter whose tween is gone changes nothing and
 * still returns the handle for chaining.
 */
#include "engine/routines/TweenHandle.h"

#include <utility>

#include "engine/routines/TweenManager.h"

Tween* TweenHandle::Get() const {
    return manager_ ? manager_->Find(slot_, generation_) : nullptr;
}

TweenHandle& TweenHandle::SetEase(Ease e) {
    if (Tween* t = Get()) t->ease = e;
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float d) {
    if (Tween* t = Get()) t->delay = d;
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
    if (Tween* t = Get()) t->onComplete = std::move(fn);
    return *this;
}

bool TweenHandle::IsActive() const {
    return Get() != nullptr;
}

// Needs no live tween, so the id stays the same after the tween ends.
std::uint64_t TweenHandle::id() const {
    return manager_ ? TweenManager::PackId(slot_, generation_) : 0;
}
