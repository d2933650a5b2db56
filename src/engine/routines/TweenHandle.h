#pragma once
#include <cstdint>
#include <functional>

#include "engine/routines/Ease.h"

class TweenManager;
struct Tween;

// Names a tween by its slot in the manager and the slot's generation. The setters chain,
// Tweens().Scale(obj, 1, 0.8f).SetEase(Ease::OutBack), and reach the tween while it runs; once it
// has ended or was cancelled (and its slot perhaps reused) they do nothing. A handle must not
// outlive its manager, which lives as long as the engine.
class TweenHandle {
  public:
    TweenHandle() = default;

    TweenHandle& SetEase(Ease e);
    TweenHandle& SetDelay(float d);
    TweenHandle& OnComplete(std::function<void()> fn);

    // True while the tween runs: not finished, not cancelled, its target alive.
    bool IsActive() const;
    // Unique for the manager's life, never 0 (0 means "no tween"); TweenManager::Cancel takes it.
    std::uint64_t id() const;

  private:
    friend class TweenManager;
    TweenHandle(TweenManager* manager, std::uint32_t slot, std::uint32_t generation)
        : manager_(manager), slot_(slot), generation_(generation) {}
    Tween* Get() const;

    TweenManager* manager_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};
