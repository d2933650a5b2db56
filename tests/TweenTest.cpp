// Tweens end exactly on their end value, follow their curve and die with their target.
#include <gtest/gtest.h>

#include <vector>

#include "engine/loop/Engine.h"
#include "engine/ui/RectTransform.h"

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

// A handle taken before many more tweens were added still reaches its own tween. (A reference
// into the tween list would point into freed memory here: the list grows past its reserve.)
TEST_F(TweenTest, ChainingAfterManyMoreTweensReachesItsOwnTween) {
    GameObject* a = engine.scene().CreateObject("a");
    auto&& h = Tweens().MoveLocalX(a, 10, 1.0f);
    std::vector<GameObject*> others;
    for (int i = 0; i < 1000; ++i) {
        others.push_back(engine.scene().CreateObject("o"));
        Tweens().MoveLocalX(others.back(), 1, 0.5f).SetEase(Ease::OutBack);
    }
    bool done = false;
    h.SetEase(Ease::Linear).SetDelay(0.5f).OnComplete([&] { done = true; });
    EXPECT_TRUE(h.IsActive());
    Run(29);  // still waiting
    EXPECT_EQ(a->transform().localPosition.x, 0);
    Run(31);  // half way, on a straight line
    EXPECT_NEAR(a->transform().localPosition.x, 5, 1e-3);
    EXPECT_FALSE(done);
    Run(31);
    EXPECT_TRUE(done);
    EXPECT_EQ(a->transform().localPosition.x, 10);
    for (GameObject* o : others) EXPECT_EQ(o->transform().localPosition.x, 1);
    EXPECT_FALSE(h.IsActive());
}

// Once its tween has ended, a handle changes nothing, not even the tween that now uses its slot.
TEST_F(TweenTest, AHandleOfAnEndedTweenLeavesItsSlotsNextTweenAlone) {
    GameObject* a = engine.scene().CreateObject("a");
    GameObject* b = engine.scene().CreateObject("b");
    TweenHandle ended = Tweens().MoveLocalX(a, 1, 0.1f);
    TweenHandle cancelled = Tweens().MoveLocalX(a, 3, 0.1f).SetDelay(1);
    Tweens().Cancel(cancelled);
    EXPECT_FALSE(cancelled.IsActive());
    Run(10);
    EXPECT_FALSE(ended.IsActive());
    EXPECT_EQ(engine.tweens().count(), 0u);
    TweenHandle fresh = Tweens().MoveLocalX(b, 10, 1.0f).SetEase(Ease::Linear);
    bool wrong = false;
    for (TweenHandle* stale : {&ended, &cancelled}) {
        stale->SetEase(Ease::InBack).SetDelay(5).OnComplete([&] { wrong = true; });
        Tweens().Cancel(*stale);
        Tweens().Cancel(stale->id());
    }
    EXPECT_NE(fresh.id(), ended.id());
    EXPECT_NE(fresh.id(), cancelled.id());
    EXPECT_TRUE(fresh.IsActive());
    Run(30);
    EXPECT_NEAR(b->transform().localPosition.x, 5, 1e-3);
    Run(31);
    EXPECT_EQ(b->transform().localPosition.x, 10);
    EXPECT_EQ(a->transform().localPosition.x, 1);  // the cancelled tween never moved it
    EXPECT_FALSE(wrong);
    EXPECT_EQ(TweenHandle().id(), 0u);
    TweenHandle().SetEase(Ease::Linear).SetDelay(1);  // an empty handle is harmless too
}

// A completion may start the next tween and chain on it while the slots grow.
TEST_F(TweenTest, ACompletionChainsTheNextTween) {
    GameObject* a = engine.scene().CreateObject("a");
    std::vector<GameObject*> others;
    for (int i = 0; i < 400; ++i) others.push_back(engine.scene().CreateObject("o"));
    Tweens().MoveLocalX(a, 1, 0.1f).OnComplete([&] {
        for (GameObject* o : others) Tweens().Scale(o, 2.0f, 0.1f);
        Tweens().MoveLocalX(a, 3, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    });
    Run(6);
    EXPECT_EQ(a->transform().localPosition.x, 1);
    Run(29);
    EXPECT_EQ(a->transform().localPosition.x, 1);  // the delay of the chained tween
    Run(31);
    EXPECT_NEAR(a->transform().localPosition.x, 2, 1e-3);
    Run(31);
    EXPECT_EQ(a->transform().localPosition.x, 3);
    EXPECT_EQ(others.back()->transform().localScale, Vec3(2, 2, 2));
}

}  // namespace
