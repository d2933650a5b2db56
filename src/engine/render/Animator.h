#pragma once
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

// How an animation moves its object on screen right now, on top of the transform.
struct AnimatorPose {
    Vec2 offset{0, 0};   // in the units of the object's space (world units, or canvas units on UI)
    float rotation = 0;  // degrees, counter-clockwise
    Vec2 scale{1, 1};
    float alpha = 1;
    bool IsRest() const {
        return offset == Vec2{0, 0} && rotation == 0 && scale == Vec2{1, 1} && alpha == 1;
    }
};

// One simple animation, named in content by its kind.
//   pulse     scale breathes up by amount (0.1) and back
//   spin      turns amount (1) times clockwise over the duration
//   bounce    hops up by amount (0.3) and lands
//   slideIn   arrives from offset to its place, easing out
//   scalePop  grows from amount (0) times its size to full size, overshooting a little
//   blink     alpha flips between 1 and amount (0.2) twice per duration
//   popAway   swells by amount (0.4), then shrinks to nothing and stays gone (a caption that
//             has said its word, so it does not linger behind the screens that follow)
struct AnimatorClip {
    enum Kind { None, Pulse, Spin, Bounce, SlideIn, ScalePop, Blink, PopAway };
    std::string trigger;  // the name SetTrigger uses (trigger clips)
    int clip = None;
    float duration = 0.5f;
    float amount = -1;  // below 0: the kind's default
    Vec2 offset{0, 0};
    bool loop = false;

    AnimatorPose Evaluate(float t) const;
    void Fields(FieldReader& r);
};

// Plays simple clips on its object, drawn only: the transform the game reads never changes,
// so animations can't fight tweens or physics and headless runs ignore them. While enabled it
// plays its default clip (looping, or once when enabled); a trigger plays that clip once, then
// a looping default clip again. Disabled, the object is drawn at rest and triggers are ignored.
class Animator : public Component {
  public:
    AnimatorClip defaultClip;
    std::vector<AnimatorClip> triggers;

    void SetTrigger(const std::string& name);
    const AnimatorPose& pose() const { return pose_; }
    // The trigger whose clip is running, or empty.
    const std::string& playingTrigger() const { return playingTrigger_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Fields(FieldReader& r) override;

  private:
    void Evaluate();
    const AnimatorClip* current_ = nullptr;
    std::string playingTrigger_;
    float time_ = 0;
    AnimatorPose pose_;
    std::unordered_set<std::string> warned_;
};
