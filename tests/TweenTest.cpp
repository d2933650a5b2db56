// Tweens end exactly on their end value, follow their curve and die with their target.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

namespace {

class TweenTest : public ::testing::Test {
  protected:
    void SetUp() override { engine.SetVirtualClock(true); }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(1.0 / 60);
    }
    Engine engine;
};

TEST_F(TweenTest, EveryKindEndsExactlyOnItsEndValue) {
    GameObject* o = engine.scene().CreateObject("o");
    o->transform().localPosition = {0.1f, 0.2f, 0};
    Tweens().Move(o, {3.3f, -7.7f, -10}, 0.7f).SetEase(Ease::OutBack);
    GameObject* s = engine.scene().CreateObject("s");
    Tweens().Scale(s, 1.0f, 0.8f).SetEase(Ease::OutBack);
    GameObject* x = engine.scene().CreateObject("x");
    Tweens().MoveLocalX(x, -123.45f, 0.33f).SetEase(Ease::InOutBounce);
    Tweens().ScaleX(x, 0.3f, 0.5f).SetEase(Ease::InBack);
    Run(60);
    EXPECT_EQ(o->transform().position(), Vec3(3.3f, -7.7f, -10));
    EXPECT_EQ(s->transform().localScale, Vec3(1, 1, 1));
    EXPECT_EQ(x->transform().localPosition.x, -123.45f);
    EXPECT_EQ(x->transform().localScale.x, 0.3f);
    EXPECT_EQ(engine.tweens().count(), 0u);
}

TEST_F(TweenTest, FollowsItsCurveFromANonZeroStart) {
    GameObject* o = engine.scene().CreateObject("o");
    o->transform().localPosition = {10, 0, 0};
    Tweens().MoveLocalX(o, 20, 1.0f).SetEase(Ease::Linear);
    Run(30);  // half way
    EXPECT_NEAR(o->transform().localPosition.x, 15, 1e-4);
    GameObject* b = engine.scene().CreateObject("b");
    b->transform().localScale = {0, 0, 0};
    Tweens().Scale(b, 1.0f, 1.0f).SetEase(Ease::OutBack);
    Run(45);  // t = 0.75: out-back overshoots 1
    float t = 0.75f - 1, s = 1.70158f;
    EXPECT_NEAR(b->transform().localScale.x, 1 + (s + 1) * t * t * t + s * t * t, 1e-4);
    EXPECT_GT(b->transform().localScale.x, 1.0f);
}

TEST_F(TweenTest, DiesWithItsTargetAndCallsNoCompletion) {
    GameObject* o = engine.scene().CreateObject("o");
    bool done = false;
    Tweens().Move(o, {5, 5, 0}, 1.0f).OnComplete([&] { done = true; });
    Run(10);
    Destroy(o);
    Run(100);
    EXPECT_FALSE(done);
    EXPECT_EQ(engine.tweens().count(), 0u);
}

TEST_F(TweenTest, CompletionRunsOnceOnTheLastFrame) {
    GameObject* o = engine.scene().CreateObject("o");
    int done = 0;
    std::int64_t frame = 0;
    Tweens().Scale(o, 2.0f, 0.5f).OnComplete([&] {
        ++done;
        frame = Time::frameCount();
    });
    Run(60);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(frame, 30);
}

TEST_F(TweenTest, FadeDrivesTheAlphaOfAColourTarget) {
    GameObject* o = engine.scene().CreateObject("o");
    o->AddComponent<RectTransform>();
    auto* g = o->AddComponent<RaycastArea>();
    g->color = {1, 0, 0, 1};
    Tweens().Fade(g, 0.25f, 0.2f);
    Run(20);
    EXPECT_EQ(g->color, Color(1, 0, 0, 0.25f));
}

}  // namespace
