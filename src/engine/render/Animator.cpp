/*
 * Turns a clip and its running time into a pose. OnEnable starts the default clip and SetTrigger
 * replaces it; Update then advances time_ and re-evaluates whichever clip current_ points to. A
 * null current_ means that nothing plays and pose_ stays as it was last set. Disabling resets the
 * pose to rest.
 */
#include "engine/render/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/content/FieldReader.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Trace.h"
#include "engine/routines/Ease.h"

REGISTER_COMPONENT(Animator);

namespace {
constexpr float kPi = 3.14159265f;
float Or(float amount, float fallback) {
    return amount < 0 ? fallback : amount;
}
}  // namespace

AnimatorPose AnimatorClip::Evaluate(float t) const {
    AnimatorPose p;
    float d = duration > 0 ? duration : 1e-3f;
    // u is the share of the clip played. At t = 1.25 with a duration of 0.5, a loop is at 0.5 and
    // a one-shot is held at 1.
    float u = loop ? std::fmod(t, d) / d : std::min(t / d, 1.0f);
    switch (clip) {
        case Pulse: {
            // The cosine term runs 0, 2, 0 over the clip, so half of it times 0.1 peaks at scale
            // 1.1 when u = 0.5.
            float s = 1 + Or(amount, 0.1f) * 0.5f * (1 - std::cos(2 * kPi * u));
            p.scale = {s, s};
            break;
        }
        case Spin:
            p.rotation = -360 * Or(amount, 1) * u;
            break;
        case Bounce:
            p.offset = {0, Or(amount, 0.3f) * std::sin(kPi * u)};
            break;
        case SlideIn: {
            float k = 1 - u;
            k = k * k * k;  // out-cubic: fast start, gentle landing
            p.offset = offset * k;
            break;
        }
        case ScalePop: {
            float from = Or(amount, 0);
            float s = from + (1 - from) * EaseValue(Ease::OutBack, u);
            p.scale = {s, s};
            break;
        }
        case Blink: {
            // Quarters are numbered 0 to 3 and the odd ones are low: u from 0.25 to 0.5 and from
            // 0.75 to 1.
            bool low = static_cast<int>(std::floor(u * 4)) % 2 == 1 && u < 1;
            p.alpha = low ? Or(amount, 0.2f) : 1;
            break;
        }
        case PopAway: {
            constexpr float kSwell = 0.35f;  // share of the clip spent swelling
            float peak = 1 + Or(amount, 0.4f);
            float s = u < kSwell ? 1 + (peak - 1) * EaseValue(Ease::OutBack, u / kSwell)
                                 : peak * (1 - EaseValue(Ease::InBack, (u - kSwell) / (1 - kSwell)));
            s = std::max(0.0f, s);
            p.scale = {s, s};
            break;
        }
        default:
            break;
    }
    return p;
}

void AnimatorClip::Fields(FieldReader& r) {
    r.Field("trigger", trigger);
    r.Enum("clip", clip, {"none", "pulse", "spin", "bounce", "slideIn", "scalePop", "blink", "popAway"});
    r.Field("duration", duration);
    r.Field("amount", amount);
    r.Field("offset", offset);
    r.Field("loop", loop);
}

void Animator::SetTrigger(const std::string& name) {
    if (!isActiveAndEnabled()) return;
    for (const auto& c : triggers)
        if (c.trigger == name) {
            // This points into triggers, so the vector must not grow or shrink while the clip
            // runs. With duplicate names the first one wins, and triggering a running clip
            // restarts it.
            current_ = &c;
            playingTrigger_ = name;
            time_ = 0;
            Evaluate();
            return;
        }
    if (warned_.insert(name).second)
        Debug::Log("Animator on \"" + gameObject()->name + "\" has no trigger \"" + name + "\"");
}

void Animator::OnEnable() {
    current_ = defaultClip.clip != AnimatorClip::None ? &defaultClip : nullptr;
    playingTrigger_.clear();
    time_ = 0;
    Evaluate();
}

void Animator::OnDisable() {
    current_ = nullptr;
    playingTrigger_.clear();
    pose_ = {};
}

void Animator::Evaluate() {
    pose_ = current_ ? current_->Evaluate(time_) : AnimatorPose{};
}

void Animator::Update() {
    if (!current_) return;
    time_ += Time::deltaTime();
    if (!current_->loop && time_ >= current_->duration) {
        // A trigger clip hands back to a looping default clip; one-shot clips end at rest.
        bool wasTrigger = current_ != &defaultClip;
        // With current_ null, Update returns early from now on, so this last pose holds until a
        // trigger, an enable or a disable replaces it.
        if (current_->clip == AnimatorClip::PopAway) {
            pose_ = current_->Evaluate(current_->duration);
            current_ = nullptr;
            playingTrigger_.clear();
            return;
        }
        current_ = wasTrigger && defaultClip.clip != AnimatorClip::None && defaultClip.loop
                       ? &defaultClip
                       : nullptr;
        playingTrigger_.clear();
        time_ = 0;
        if (!current_) {
            pose_ = {};
            return;
        }
    }
    Evaluate();
}

void Animator::Fields(FieldReader& r) {
    r.Field("default", defaultClip);
    r.Field("triggers", triggers);
}
