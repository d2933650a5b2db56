#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace {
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

namespace {
// Free blocks by size class of 16 bytes, linked through their first word; single-threaded like
// the rest of the object model. Blocks are kept for the next component of their class.
constexpr std::size_t kGrain = 16, kClasses = 64;  // pooled up to 1 KB
struct FreeBlock {
    FreeBlock* next;
};
FreeBlock* g_free[kClasses] = {};
std::size_t ClassOf(std::size_t size) {
    return (size + kGrain - 1) / kGrain;
}
}  // namespace

void* Component::operator new(std::size_t size) {
    const std::size_t k = ClassOf(size);
    if (k >= kClasses) return ::operator new(size);
    if (FreeBlock* b = g_free[k]) {
        g_free[k] = b->next;
        return b;
    }
    return ::operator new(k* kGrain);
}

void Component::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    const std::size_t k = ClassOf(size);
    if (k >= kClasses) {
        ::operator delete(p);
        return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    b->next = g_free[k];
    g_free[k] = b;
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
    for (RoutineId id : invokes_) gameObject_->scene().routines().Stop(id);
    invokes_.clear();
}
