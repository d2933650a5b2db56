#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MathTypes.h"
#include "engine/routines/ColorTarget.h"
#include "engine/routines/Ease.h"
#include "engine/routines/Tween.h"
#include "engine/routines/TweenHandle.h"

// Runs every tween once per frame on game time, in the order they were added. A tween ends
// exactly on its end value and dies with its target. Tweens live in reusable slots; callers get
// a TweenHandle, never a reference into the slots, so adding tweens can't leave one dangling.
class TweenManager {
  public:
    TweenManager();
    TweenHandle Move(GameObject* obj, Vec3 to, float duration);
    TweenHandle MoveLocal(GameObject* obj, Vec3 to, float duration);
    TweenHandle MoveLocalX(GameObject* obj, float x, float duration);
    TweenHandle Scale(GameObject* obj, float to, float duration);
    TweenHandle Scale(GameObject* obj, Vec3 to, float duration);
    TweenHandle ScaleX(GameObject* obj, float x, float duration);
    // target must be a Component that implements ColorTarget.
    TweenHandle Fade(Component* target, float alpha, float duration);
    void Cancel(GameObject* obj);
    void Cancel(const TweenHandle& h);
    void Cancel(std::uint64_t id);
    bool IsTweening(const GameObject* obj) const;
    void Update(float dt);
    void Clear();
    // Tweens not yet released; a cancelled or finished one goes at the next Update.
    size_t count() const { return order_.size(); }

  private:
    friend class TweenHandle;
    struct Slot {
        Tween tween;
        std::uint32_t generation = 1;  // moves on at every release; 0 never names a tween
        bool used = false;
    };
    static std::uint64_t PackId(std::uint32_t slot, std::uint32_t generation) {
        return static_cast<std::uint64_t>(generation) << 32 | slot;
    }
    // The running tween in this slot of this generation, or null.
    Tween* Find(std::uint32_t slot, std::uint32_t generation);
    TweenHandle Add(TweenKind kind, GameObject* obj, Vec3 to, float duration);
    void Release(std::uint32_t slot);
    Vec3 Current(const Tween& t) const;
    void Apply(Tween& t, float f, bool end);

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> order_;  // slots in use, oldest tween first
    std::vector<std::function<void()>> completions_;
};
