// Particles, trails and animators: what they leave behind over time, and what they must not touch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestRun.h"
#include "engine/core/Random.h"
#include "engine/loop/Engine.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

namespace {

// Each frame advances 1/60 s, so the tests reason in frame counts: 60 frames make one second and
// 30 make half a second.
void RunFrames(Engine& e, int frames) {
    for (int i = 0; i < frames; ++i) e.Frame(1.0 / 60);
}

TEST(RenderParticles, BurstLivesItsLifetimeThenIsGone) {
    Engine engine;
    engine.SetVirtualClock(true);
    auto* ps = engine.scene().CreateObject("Sparks")->AddComponent<ParticleSystem>();
    ps->Stop();  // it played on awake with the defaults
    // Stop ends the emission; Clear also drops the particles of the burst made on awake, so the
    // count starts from zero.
    ps->Clear();
    ps->count = 25;
    ps->lifetime = 0.5f;
    ps->duration = 0.5f;
    // Two frames with nothing playing show that the new settings alone emit nothing before Play.
    RunFrames(engine, 2);
    EXPECT_EQ(ps->aliveCount(), 0);
    ps->Play();
    EXPECT_EQ(ps->aliveCount(), 25);
    // 20 frames are about 0.33 s, inside the 0.5 s lifetime, so the whole burst is still alive.
    RunFrames(engine, 20);
    EXPECT_EQ(ps->aliveCount(), 25);
    RunFrames(engine, 15);  // 35 frames > 0.5 s
    EXPECT_EQ(ps->aliveCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST(RenderParticles, LoopingEmitsUntilStopped) {
    Engine engine;
    engine.SetVirtualClock(true);
    auto* ps = engine.scene().CreateObject("Smoke")->AddComponent<ParticleSystem>();
    ps->Stop();
    ps->Clear();
    ps->loop = true;
    ps->duration = 0.25f;
    ps->lifetime = 0.4f;
    ps->count = 10;
    ps->Play();
    // One second covers four rounds of 0.25 s. A particle lives 0.4 s, longer than a round, so
    // bursts overlap and the count is only bounded from below.
    RunFrames(engine, 60);
    EXPECT_TRUE(ps->emitting);
    EXPECT_GE(ps->aliveCount(), 10);
    ps->Stop();
    // Half a second outlasts the 0.4 s lifetime, so what was emitted just before Stop has died as
    // well.
    RunFrames(engine, 30);
    EXPECT_EQ(ps->aliveCount(), 0);
}

TEST(RenderParticles, PlayOnAwakeBurstsWhenTheEffectAppears) {
    Engine engine;
    engine.SetVirtualClock(true);
    auto* ps = engine.scene().CreateObject("Firework")->AddComponent<ParticleSystem>();
    // No frame has run yet: the burst must already be there when AddComponent returns.
    EXPECT_EQ(ps->aliveCount(), ps->count);
}

// The same seed gives the same sequence, so the first number drawn after the effect ran must equal
// the first one drawn with no effect in between. A single draw by the particles would shift the
// sequence. The wide range makes a chance match unlikely.
TEST(RenderParticles, EffectsNeverDrawFromTheGamesRandomNumbers) {
    Engine engine;
    engine.SetVirtualClock(true);
    Random::Seed(7);
    auto* ps = engine.scene().CreateObject("Coins")->AddComponent<ParticleSystem>();
    ps->loop = true;
    ps->duration = 0.1f;
    ps->colors = {{1, 0, 0, 1}, {0, 1, 0, 1}};
    RunFrames(engine, 30);
    int withEffect = Random::Range(0, 1000000);
    Random::Seed(7);
    EXPECT_EQ(Random::Range(0, 1000000), withEffect);
}

class RenderTrail : public ::testing::Test {
  protected:
    // The 0.05 vertex distance is under the 0.1 that Drive moves per frame, so each driven frame
    // leaves one point while emitting. Points last one second, or 60 frames.
    void SetUp() override {
        engine_.SetVirtualClock(true);
        car_ = engine_.scene().CreateObject("Car");
        trail_ = car_->AddComponent<TrailRenderer>();
        trail_->time = 1;
        trail_->minVertexDistance = 0.05f;
    }
    // Moves the car 0.1 units to the right per frame.
    void Drive(int frames) {
        for (int i = 0; i < frames; ++i) {
            // The move comes before the frame, so that frame already sees the new position.
            car_->transform().localPosition.x += 0.1f;
            engine_.Frame(1.0 / 60);
        }
    }
    Engine engine_;
    GameObject* car_ = nullptr;
    TrailRenderer* trail_ = nullptr;
};

TEST_F(RenderTrail, LeavesPointsOnlyWhileEmittingAndMoving) {
    trail_->emitting = false;
    Drive(10);
    EXPECT_EQ(trail_->pointCount(), 0u);
    trail_->emitting = true;
    Drive(10);
    EXPECT_EQ(trail_->pointCount(), 10u);
    engine_.Frame(1.0 / 60);  // standing still adds nothing
    EXPECT_EQ(trail_->pointCount(), 10u);
    trail_->emitting = false;
    // Only 21 frames have passed since the first point, so none has expired: turning emission off
    // keeps the old points and adds none.
    Drive(10);
    EXPECT_EQ(trail_->pointCount(), 10u);
}

TEST_F(RenderTrail, PointsFadeAwayAfterTheirTimeAndClearEmptiesAtOnce) {
    Drive(30);
    EXPECT_EQ(trail_->pointCount(), 30u);
    trail_->emitting = false;
    // The oldest points are past their 60 frames while the newest is about 40 frames old, so only
    // part of the trail is gone.
    for (int i = 0; i < 40; ++i) engine_.Frame(1.0 / 60);  // 70 frames since the first point
    EXPECT_LT(trail_->pointCount(), 30u);
    EXPECT_GT(trail_->pointCount(), 0u);
    // Now even the newest point is about 80 frames old.
    for (int i = 0; i < 40; ++i) engine_.Frame(1.0 / 60);
    EXPECT_EQ(trail_->pointCount(), 0u);
    trail_->emitting = true;
    Drive(5);
    trail_->Clear();
    EXPECT_EQ(trail_->pointCount(), 0u);
}

TEST_F(RenderTrail, PausedGameFreezesTheMarks) {
    Drive(10);
    engine_.SetPaused(true);
    trail_->emitting = false;
    // 200 frames are over three seconds, well past the one-second life of a point, yet all ten
    // remain because the pause stops their ageing.
    for (int i = 0; i < 200; ++i) engine_.Frame(1.0 / 60);
    EXPECT_EQ(trail_->pointCount(), 10u);
}

class RenderAnimator : public ::testing::Test {
  protected:
    void SetUp() override {
        obj_ = engine_.scene().CreateObject("StartText");
        // A rotation other than zero lets a test tell the object's own transform from the
        // animator's pose.
        obj_->transform().localRotation = 30;
        anim_ = obj_->AddComponent<Animator>();
        AnimatorClip spin;
        spin.trigger = "Setting_Rotate";
        spin.clip = AnimatorClip::Spin;
        spin.duration = 0.5f;
        AnimatorClip pop;
        pop.trigger = "Scale";
        pop.clip = AnimatorClip::ScalePop;
        pop.duration = 0.5f;
        anim_->triggers = {spin, pop};
        // Counts only trace events of kind "log"; the comparison adds 1 or 0.
        engine_.trace().AddListener(
            [this](const std::string& kind, const nlohmann::json&) { logs_ += kind == "log"; });
    }
    // Declared before engine_, which is a reference into it and is initialised from it.
    TestRun run_;
    Engine& engine_ = run_.engine();
    GameObject* obj_ = nullptr;
    Animator* anim_ = nullptr;
    int logs_ = 0;
};

TEST_F(RenderAnimator, TriggerPlaysItsClipOnceWithoutTouchingTheTransform) {
    EXPECT_TRUE(anim_->pose().IsRest());
    anim_->SetTrigger("Setting_Rotate");
    EXPECT_EQ(anim_->playingTrigger(), "Setting_Rotate");
    RunFrames(engine_, 15);  // a quarter second: half a turn
    // At an even speed one frame turns 12 degrees, so the tolerance allows about one frame of
    // difference.
    EXPECT_NEAR(anim_->pose().rotation, -180, 15);
    EXPECT_FLOAT_EQ(obj_->transform().localRotation, 30);
    RunFrames(engine_, 20);
    EXPECT_TRUE(anim_->pose().IsRest());
    EXPECT_EQ(anim_->playingTrigger(), "");
}

TEST_F(RenderAnimator, ScalePopGrowsFromNothingAndOvershoots) {
    anim_->SetTrigger("Scale");
    // The clip's first pose applies at once in SetTrigger, before any frame runs.
    EXPECT_FLOAT_EQ(anim_->pose().scale.x, 0);
    float peak = 0;
    // 29 frames stop just short of the 0.5 s clip, so the peak is taken from the clip itself and
    // not from the rest pose after it.
    for (int i = 0; i < 29; ++i) {
        engine_.Frame(1.0 / 60);
        peak = std::max(peak, anim_->pose().scale.x);
    }
    EXPECT_GT(peak, 1.02f);
    EXPECT_EQ(obj_->transform().localScale, Vec3::one());
}

// A caption that has popped stays gone, so it does not show through the end screens.
TEST_F(RenderAnimator, PopAwaySwellsThenStaysGone) {
    AnimatorClip away;
    away.trigger = "Scale";
    away.clip = AnimatorClip::PopAway;
    away.duration = 0.5f;
    // Replaces the list from SetUp, whose own "Scale" entry is a different clip.
    anim_->triggers = {away};
    anim_->SetTrigger("Scale");
    float peak = 0;
    for (int i = 0; i < 29; ++i) {
        engine_.Frame(1.0 / 60);
        peak = std::max(peak, anim_->pose().scale.x);
    }
    EXPECT_GT(peak, 1.2f);
    RunFrames(engine_, 60);
    // The clip ended long ago and no trigger is playing, but its last scale of zero is held; only
    // the off and on below brings back the rest pose.
    EXPECT_FLOAT_EQ(anim_->pose().scale.x, 0);
    EXPECT_EQ(anim_->playingTrigger(), "");
    anim_->SetEnabled(false);
    anim_->SetEnabled(true);
    EXPECT_TRUE(anim_->pose().IsRest());
}

TEST_F(RenderAnimator, DisabledAnimatorRestsAndIgnoresTriggers) {
    anim_->SetTrigger("Scale");
    // Disabling in the middle of a clip drops its pose at once, without waiting for a frame.
    anim_->SetEnabled(false);
    EXPECT_TRUE(anim_->pose().IsRest());
    anim_->SetTrigger("Setting_Rotate");
    RunFrames(engine_, 5);
    EXPECT_TRUE(anim_->pose().IsRest());
    EXPECT_EQ(anim_->playingTrigger(), "");
}

TEST_F(RenderAnimator, DefaultClipLoopsWhileEnabledAndResumesAfterATrigger) {
    anim_->defaultClip.clip = AnimatorClip::Pulse;
    anim_->defaultClip.loop = true;
    anim_->defaultClip.duration = 1;
    anim_->SetEnabled(false);
    // The animator was already enabled when SetUp added it, before this default clip was set,
    // hence the off and on.
    anim_->SetEnabled(true);  // enabling starts the default clip
    // Half of the one-second pulse, where the scale is clearly above 1.
    RunFrames(engine_, 30);
    EXPECT_GT(anim_->pose().scale.x, 1.05f);
    anim_->SetTrigger("Setting_Rotate");
    // 40 frames outlast the 0.5 s spin by about 0.17 s, enough for the pulse to have left the rest
    // pose again.
    RunFrames(engine_, 40);
    EXPECT_EQ(anim_->playingTrigger(), "");
    EXPECT_FALSE(anim_->pose().IsRest());  // pulsing again
}

TEST_F(RenderAnimator, UnknownTriggerIsLoggedOnce) {
    for (int i = 0; i < 3; ++i) anim_->SetTrigger("Smoke");
    EXPECT_EQ(logs_, 1);
}

}  // namespace
