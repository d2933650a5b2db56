#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/routines/ColorTarget.h"
#include "engine/routines/Ease.h"

class GameObject;

enum class TweenKind { Move, MoveLocal, MoveLocalX, Scale, ScaleX, Fade };

// One running tween as the tween manager keeps it. Game code never holds one: it gets a
// TweenHandle, which stays safe however many tweens come and go.
struct Tween {
    TweenKind kind = TweenKind::Move;
    Ref<GameObject> target;  // null once the tween has ended or was cancelled
    Ref<Object> colorOwner;  // the component behind colorTarget, for the liveness check
    ColorTarget* colorTarget = nullptr;
    Vec3 from{}, to{};
    float duration = 0, elapsed = 0, delay = 0;
    bool started = false;
    Ease ease = DefaultEase();
    std::function<void()> onComplete;
};
