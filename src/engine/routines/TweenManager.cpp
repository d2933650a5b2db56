/*
 * Keeps tweens in slots_, with order_ listing the slots in use by age and free_ those ready for
 * reuse. Ending or cancelling a tween only clears its target; the next sweep in Update releases
 * the slot and drops it from order_. Releasing raises the slot's generation, which is how Find
 * turns away old handles and ids. Update steps the tweens, sweeps, and only then runs the
 * collected completions.
 */
#include "engine/routines/TweenManager.h"

#include <algorithm>

namespace {
constexpr size_t kReserved = 256;  // the busiest screen stays below this, so frames don't allocate
}

TweenManager::TweenManager() {
    slots_.reserve(kReserved);
    free_.reserve(kReserved);
    order_.reserve(kReserved);
}

// Checking the target makes a cancelled tween count as gone before its slot is released. Id 0
// finds nothing, because no slot ever has generation 0.
Tween* TweenManager::Find(std::uint32_t slot, std::uint32_t generation) {
    if (slot >= slots_.size()) return nullptr;
    Slot& s = slots_[slot];
    if (!s.used || s.generation != generation || !s.tween.target.get()) return nullptr;
    return &s.tween;
}

// Reuses the slot freed last, or grows slots_, which can move the slots and invalidate any Tween
// pointer held across the call. The start value is not read here but at the tween's first step.
TweenHandle TweenManager::Add(TweenKind kind, GameObject* obj, Vec3 to, float duration) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.used = true;
    s.tween = Tween{};
    s.tween.kind = kind;
    s.tween.target = obj;
    s.tween.to = to;
    s.tween.duration = duration;
    order_.push_back(index);
    return TweenHandle(this, index, s.generation);
}

void TweenManager::Release(std::uint32_t slot) {
    Slot& s = slots_[slot];
    s.used = false;
    s.tween = Tween{};  // drops the completion and whatever it captured
    // Makes handles to the old tween stale; 0 is skipped on wrap-around because it is reserved for
    // no tween.
    if (++s.generation == 0) s.generation = 1;
    free_.push_back(slot);
}

TweenHandle TweenManager::Move(GameObject* obj, Vec3 to, float duration) {
    return Add(TweenKind::Move, obj, to, duration);
}
TweenHandle TweenManager::MoveLocal(GameObject* obj, Vec3 to, float duration) {
    return Add(TweenKind::MoveLocal, obj, to, duration);
}
TweenHandle TweenManager::MoveLocalX(GameObject* obj, float x, float duration) {
    return Add(TweenKind::MoveLocalX, obj, {x, 0, 0}, duration);
}
TweenHandle TweenManager::Scale(GameObject* obj, float to, float duration) {
    return Add(TweenKind::Scale, obj, {to, to, to}, duration);
}
TweenHandle TweenManager::Scale(GameObject* obj, Vec3 to, float duration) {
    return Add(TweenKind::Scale, obj, to, duration);
}
TweenHandle TweenManager::ScaleX(GameObject* obj, float x, float duration) {
    return Add(TweenKind::ScaleX, obj, {x, 0, 0}, duration);
}
TweenHandle TweenManager::Fade(Component* target, float alpha, float duration) {
    TweenHandle h =
        Add(TweenKind::Fade, target ? target->gameObject() : nullptr, {alpha, 0, 0}, duration);
    // Null when the component was null, since the tween then has no target. The alpha to reach
    // travels in to.x.
    if (Tween* t = Find(h.slot_, h.generation_)) {
        t->colorOwner = target;
        t->colorTarget = dynamic_cast<ColorTarget*>(target);
    }
    return h;
}

// Leaves order_ alone, so the slots wait for Update to release them. The completions of cancelled
// tweens are dropped with them, not run.
void TweenManager::Cancel(GameObject* obj) {
    for (std::uint32_t i : order_) {
        Tween& t = slots_[i].tween;
        if (t.target.get() == obj) t.target = nullptr;
    }
}

void TweenManager::Cancel(const TweenHandle& h) {
    if (h.manager_ != this) return;
    if (Tween* t = Find(h.slot_, h.generation_)) t->target = nullptr;
}

void TweenManager::Cancel(std::uint64_t id) {
    // Undoes PackId: slot 5 of generation 2 has id 2 * 2^32 + 5 = 8589934597, the slot in the low
    // half and the generation in the high half.
    if (Tween* t = Find(static_cast<std::uint32_t>(id), static_cast<std::uint32_t>(id >> 32)))
        t->target = nullptr;
}

bool TweenManager::IsTweening(const GameObject* obj) const {
    return std::any_of(order_.begin(), order_.end(),
                       [&](std::uint32_t i) { return slots_[i].tween.target.get() == obj; });
}

// Releases at once instead of waiting for Update, and runs no completions.
void TweenManager::Clear() {
    for (std::uint32_t i : order_) Release(i);
    order_.clear();
}

// The target must be alive: it is dereferenced unchecked, and Update tests it first. Kinds that
// drive a single number carry it in x, as Apply expects.
Vec3 TweenManager::Current(const Tween& t) const {
    GameObject* o = t.target.get();
    Transform& tr = o->transform();
    switch (t.kind) {
        case TweenKind::Move:
            return tr.position();
        case TweenKind::MoveLocal:
            return tr.localPosition;
        case TweenKind::MoveLocalX:
            return {tr.localPosition.x, 0, 0};
        case TweenKind::Scale:
            return tr.localScale;
        case TweenKind::ScaleX:
            return {tr.localScale.x, 0, 0};
        case TweenKind::Fade:
            return {t.colorTarget ? t.colorTarget->GetColor().a : 0, 0, 0};
    }
    return {};
}

void TweenManager::Apply(Tween& t, float f, bool end) {
    Transform& tr = t.target->transform();
    // The last step lands exactly on the end value, whatever the curve; on the way, back
    // curves may overshoot (f > 1).
    auto lerp = [f, end](float a, float b) { return end ? b : a + (b - a) * f; };
    Vec3 v{lerp(t.from.x, t.to.x), lerp(t.from.y, t.to.y), lerp(t.from.z, t.to.z)};
    switch (t.kind) {
        case TweenKind::Move:
            tr.SetPosition(v);
            break;
        case TweenKind::MoveLocal:
            tr.localPosition = v;
            break;
        case TweenKind::MoveLocalX:
            tr.localPosition.x = v.x;
            break;
        case TweenKind::Scale:
            tr.localScale = v;
            break;
        case TweenKind::ScaleX:
            tr.localScale.x = v.x;
            break;
        case TweenKind::Fade:
            if (t.colorTarget && t.colorOwner.get()) {
                Color c = t.colorTarget->GetColor();
                c.a = v.x;
                t.colorTarget->SetColor(c);
            }
            break;
    }
}

void TweenManager::Update(float dt) {
    // No user code runs inside the pass (completions wait for its end, so the tweens they add
    // start next frame): the slots stay put while t is in use.
    const size_t n = order_.size();
    for (size_t i = 0; i < n; ++i) {
        Tween& t = slots_[order_[i]].tween;
        // A fade also ends when its component is gone, even if the object lives on.
        if (!t.target.get() || (t.kind == TweenKind::Fade && !t.colorOwner.get())) {
            t.target = nullptr;
            continue;
        }
        float step = dt;
        if (t.delay > 0) {
            t.delay -= step;
            if (t.delay > 0) continue;
            // The part of the frame left after the delay counts as running time: delay 0.05 with
            // steps of 0.02 reaches -0.01 on the third, so the tween starts with 0.01 elapsed.
            step = -t.delay;
            t.delay = 0;
        }
        // Read after the delay, so a delayed tween starts from wherever the object is by then,
        // including what earlier tweens did to it.
        if (!t.started) {
            t.started = true;
            t.from = Current(t);
        }
        t.elapsed += step;
        // A duration of zero or less finishes on its first step.
        float p = t.duration > 0 ? std::min(t.elapsed / t.duration, 1.0f) : 1.0f;
        Apply(t, EaseValue(t.ease, p), p >= 1);
        if (p >= 1) {
            // Moved out now, because releasing the slot below resets the tween and would destroy
            // the callback.
            if (t.onComplete) completions_.push_back(std::move(t.onComplete));
            t.target = nullptr;
        }
    }
    // Compacts in place and keeps the age order: [4, 7, 2] with 7 finished becomes [4, 2]. kept
    // never passes the read position, so no unread entry is overwritten.
    size_t kept = 0;
    for (std::uint32_t i : order_) {
        if (slots_[i].tween.target.get())
            order_[kept++] = i;
        else
            Release(i);
    }
    order_.resize(kept);
    // Callbacks after the pass: they may add or cancel tweens safely.
    for (auto& fn : completions_) fn();
    completions_.clear();
}
