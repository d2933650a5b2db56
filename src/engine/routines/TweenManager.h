#pragma once
#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MathTypes.h"
#include "engine/routines/ColorTarget.h"
#include "engine/routines/Ease.h"

enum class TweenKind { Move, MoveLocal, MoveLocalX, Scale, ScaleX, Fade };

// One running tween; the setters chain: Tweens().Scale(obj, 1, 0.8f).SetEase(Ease::OutBack).
class Tween {
  public:
    Tween& SetEase(Ease e) {
        ease = e;
        return *this;
    }
    Tween& SetDelay(float d) {
        delay = d;
        return *this;
    }
    Tween& OnComplete(std::function<void()> fn) {
        onComplete = std::move(fn);
        return *this;
    }
    std::uint64_t id() const { return id_; }

  private:
    friend class TweenManager;
    std::uint64_t id_ = 0;
    TweenKind kind = TweenKind::Move;
    Ref<GameObject> target;
    Ref<Object> colorOwner;  // the component behind colorTarget, for the liveness check
    ColorTarget* colorTarget = nullptr;
    Vec3 from{}, to{};
    float duration = 0, elapsed = 0, delay = 0;
    bool started = false;
    Ease ease = DefaultEase();
    std::function<void()> onComplete;
};

// Runs every tween once per frame on game time. A tween ends exactly on its end value and dies
// with its target.
class TweenManager {
  public:
    TweenManager() { tweens_.reserve(256); }
    Tween& Move(GameObject* obj, Vec3 to, float duration);
    Tween& MoveLocal(GameObject* obj, Vec3 to, float duration);
    Tween& MoveLocalX(GameObject* obj, float x, float duration);
    Tween& Scale(GameObject* obj, float to, float duration);
    Tween& Scale(GameObject* obj, Vec3 to, float duration);
    Tween& ScaleX(GameObject* obj, float x, float duration);
    // target must be a Component that implements ColorTarget.
    Tween& Fade(Component* target, float alpha, float duration);
    void Cancel(GameObject* obj);
    void Cancel(std::uint64_t id);
    bool IsTweening(const GameObject* obj) const;
    void Update(float dt);
    void Clear() { tweens_.clear(); }
    size_t count() const { return tweens_.size(); }

  private:
    Tween& Add(TweenKind kind, GameObject* obj, Vec3 to, float duration);
    Vec3 Current(const Tween& t) const;
    void Apply(Tween& t, float f, bool end);
    std::vector<Tween> tweens_;
    std::vector<std::function<void()>> completions_;
    std::uint64_t nextId_ = 1;
};
