#include "engine/routines/TweenManager.h"

#include <algorithm>

Tween& TweenManager::Add(TweenKind kind, GameObject* obj, Vec3 to, float duration) {
    Tween t;
    t.id_ = nextId_++;
    t.kind = kind;
    t.target = obj;
    t.to = to;
    t.duration = duration;
    tweens_.push_back(std::move(t));
    return tweens_.back();
}

Tween& TweenManager::Move(GameObject* obj, Vec3 to, float duration) {
    return Add(TweenKind::Move, obj, to, duration);
}
Tween& TweenManager::MoveLocal(GameObject* obj, Vec3 to, float duration) {
    return Add(TweenKind::MoveLocal, obj, to, duration);
}
Tween& TweenManager::MoveLocalX(GameObject* obj, float x, float duration) {
    return Add(TweenKind::MoveLocalX, obj, {x, 0, 0}, duration);
}
Tween& TweenManager::Scale(GameObject* obj, float to, float duration) {
    return Add(TweenKind::Scale, obj, {to, to, to}, duration);
}
Tween& TweenManager::Scale(GameObject* obj, Vec3 to, float duration) {
    return Add(TweenKind::Scale, obj, to, duration);
}
Tween& TweenManager::ScaleX(GameObject* obj, float x, float duration) {
    return Add(TweenKind::ScaleX, obj, {x, 0, 0}, duration);
}
Tween& TweenManager::Fade(Component* target, float alpha, float duration) {
    Tween& t =
        Add(TweenKind::Fade, target ? target->gameObject() : nullptr, {alpha, 0, 0}, duration);
    t.colorOwner = target;
    t.colorTarget = dynamic_cast<ColorTarget*>(target);
    return t;
}

void TweenManager::Cancel(GameObject* obj) {
    for (auto& t : tweens_)
        if (t.target.get() == obj) t.target = nullptr;
}

void TweenManager::Cancel(std::uint64_t id) {
    for (auto& t : tweens_)
        if (t.id_ == id) t.target = nullptr;
}

bool TweenManager::IsTweening(const GameObject* obj) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const Tween& t) { return t.target.get() == obj; });
}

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
    // Tweens added by completion callbacks start next frame (appended past n).
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        Tween& t = tweens_[i];
        if (!t.target.get() || (t.kind == TweenKind::Fade && !t.colorOwner.get())) {
            t.target = nullptr;
            continue;
        }
        float step = dt;
        if (t.delay > 0) {
            t.delay -= step;
            if (t.delay > 0) continue;
            step = -t.delay;
            t.delay = 0;
        }
        if (!t.started) {
            t.started = true;
            t.from = Current(t);
        }
        t.elapsed += step;
        float p = t.duration > 0 ? std::min(t.elapsed / t.duration, 1.0f) : 1.0f;
        Apply(t, EaseValue(t.ease, p), p >= 1);
        if (p >= 1) {
            if (t.onComplete) completions_.push_back(std::move(t.onComplete));
            t.target = nullptr;
        }
    }
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                                 [](const Tween& t) { return !t.target.get(); }),
                  tweens_.end());
    // Callbacks after the pass: they may add or cancel tweens safely.
    for (auto& fn : completions_) fn();
    completions_.clear();
}
