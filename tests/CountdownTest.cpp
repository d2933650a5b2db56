// The timer component: counting, delay, completion, restart and removal.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "TestRun.h"
#include "engine/loop/Engine.h"
#include "toolkit/Countdown.h"
#include "toolkit/IntSmooth.h"
#include "toolkit/_Countdown.h"

namespace {

// Records every fraction the timer hands to its smoother.
class FractionRecorder : public Smooth {
  public:
    // Shared with the test through a shared_ptr, so the values can still be read after the timer
    // is gone.
    std::vector<float> fractions;
    int finishes = 0, resets = 0;
    void ResetSmooth() override { ++resets; }
    void FinishSmooth() override { ++finishes; }

  protected:
    void DOExecute(float lerp) override { fractions.push_back(lerp); }
};

// Gives each test its own run and a host object to hang timers on.
class CountdownTest : public ::testing::Test {
  protected:
    CountdownTest() { host = engine.scene().CreateObject("host"); }

    // A linear smoother, so the recorded values are the timer's own fractions.
    std::shared_ptr<FractionRecorder> Recorder(Countdown* t) {
        auto r = std::make_shared<FractionRecorder>();
        t->smooth = r;
        return r;
    }
    // Runs frames until the timer is gone (or the limit); returns the frames run.
    int RunUntilGone(const Ref<Countdown>& t, int limit = 1000) {
        int frames = 0;
        // The Ref turns false once the timer is removed, where a plain pointer would dangle. The
        // limit ends the loop for a timer that never goes away.
        while (t && frames < limit) {
            engine.Frame(1.0 / 60);
            ++frames;
        }
        return frames;
    }

    // Must be declared before engine, whose initialiser calls run.engine(); members are
    // initialised in the order they are declared.
    TestRun run;
    Engine& engine = run.engine();
    GameObject* host = nullptr;
};

// Sixty steps of 1/60 s do not end the count, so 61 values are expected. The last two are equal
// because values are rounded up, and a fraction just below one already shows the destination.
TEST_F(CountdownTest, OneSecondCounterEndsOnItsSixtyFirstStepAndShowsTheDestinationOnTheSixtieth) {
    struct Case {
        float destination;
    };
    // Covers an ordinary number, the smallest count, an empty count, and one large enough for
    // rounding errors to show.
    for (Case c : {Case{1234}, Case{1}, Case{0}, Case{99999}}) {
        SCOPED_TRACE(c.destination);
        auto* owner = engine.scene().CreateObject("owner")->AddComponent<Countdown>();
        std::vector<int> shown;
        // The override makes each step a fixed length, so the number of steps does not depend on
        // the game clock. The callback writes to a vector local to this pass, so the timer has to
        // be gone before the next pass starts.
        Ref<Countdown> t = _Countdown::_IntRUp(
                               owner, [&](int v) { shown.push_back(v); }, 0, c.destination, 1)
                               ->SetOverrideTimeScale(true);
        RunUntilGone(t);
        EXPECT_FALSE(t);
        const int d = static_cast<int>(c.destination);
        ASSERT_EQ(shown.size(), 61u);
        EXPECT_EQ(shown[59], d);
        EXPECT_EQ(shown[60], d);
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
        EXPECT_LE(*std::max_element(shown.begin(), shown.end()), d);
        // Rounding up turns any started fraction into at least 1. Zero is left out because its
        // count has nothing to show but 0.
        if (d > 0) {
            EXPECT_GE(shown[0], 1);
        }
        // (59/60)^2 is about 0.9669, which leaves 0.0331; times 1234 that is 40.8, rounded up to
        // 41.
        if (d == 1234) {
            EXPECT_EQ(shown[0], 41);  // ceil(1234 * (1 - (1 - 1/60)^2))
        }
    }
}

TEST_F(CountdownTest, CounterCountsOnFramesAndIsGoneAtTheEndOfItsLastStep) {
    auto* owner = host->AddComponent<Countdown>();
    int steps = 0, last = -1;
    Ref<Countdown> t = _Countdown::_IntRUp(
                           owner,
                           [&](int v) {
                               ++steps;
                               last = v;
                           },
                           0, 10, 1)
                           ->SetOverrideTimeScale(true);
    EXPECT_EQ(t->gameObject(), host);
    EXPECT_FALSE(t->isFixedStep);
    EXPECT_TRUE(t->destroyOnComplete);
    // Checks after every frame that the timer lives exactly as long as steps remain. On step 61
    // the callback still runs, and the timer is gone when that same frame returns.
    for (int frame = 0; frame < 100 && steps < 61; ++frame) {
        engine.Frame(1.0 / 60);
        EXPECT_EQ(static_cast<bool>(t), steps < 61) << "after step " << steps;
    }
    EXPECT_EQ(steps, 61);
    EXPECT_EQ(last, 10);
}

TEST_F(CountdownTest, PercentFollowsItsRulesInOrder) {
    struct Case {
        float countdown, initial, expected;
    };
    // The rows overlap, so their order matters: 0 of 0 is both finished and equal to its length,
    // and must give 1, while 5 of 5 gives 0. Shares outside the range are held to it: 6 of 5 would
    // be -0.2 and gives 0, and -1 of 5 would be 1.2 and gives 1. The last row is 1 - 2/8.
    const Case cases[] = {
        {0, 5, 1},      // finished
        {5, 5, 0},      // not started
        {0, 0, 1},      // empty count: finished
        {6, 5, 0},      // more left than the length
        {1, 0, 0},      // time left of an empty count
        {-1, 0, 1},     // negative on an empty count
        {-1, 5, 1},     // negative share
        {2, -8, 1},     // negative length
        {2, 8, 0.75f},  // ordinary: elapsed share
    };
    // The two fields are set by hand and no frame runs, so only the calculation is tested.
    auto* t = host->AddComponent<Countdown>();
    for (const Case& c : cases) {
        t->countdown = c.countdown;
        t->initialCountdown = c.initial;
        EXPECT_FLOAT_EQ(t->percent(), c.expected) << c.countdown << " of " << c.initial;
    }
}

TEST_F(CountdownTest, FrameTimersStepPerFrameAndFixedStepTimersPerPhysicsStep) {
    int frameSteps = 0, physicsSteps = 0;
    // Both timers are 5 s long and run for 1 s, so neither completes and the plain pointers stay
    // valid.
    Countdown* frames = Countdown::New(host, 5)->SetExecuteFunction([&] { ++frameSteps; });
    Countdown* physics =
        Countdown::New(host, 5)->SetFixedStep(true)->SetExecuteFunction([&] { ++physicsSteps; });
    for (int i = 0; i < 60; ++i) engine.Frame(1.0 / 60);
    // One second: 60 frames of 1/60 s, 50 physics steps of 0.02 s.
    EXPECT_EQ(frameSteps, 60);
    EXPECT_EQ(physicsSteps, 50);
    // Both lose one second, in 60 or in 50 subtractions, so float rounding calls for a tolerance.
    EXPECT_NEAR(frames->countdown, 4.0f, 1e-4);
    EXPECT_NEAR(physics->countdown, 4.0f, 1e-4);
}

TEST_F(CountdownTest, AutoRestartLoopsForEverAndStaysAttached) {
    int completions = 0;
    Ref<Countdown> t = Countdown::New(host, 0.05f)
                           ->SetOverrideTimeScale(true)
                           ->SetCompleteFunction([&] { ++completions; })
                           ->SetAutoRestart(true);
    // A timer is removed on completion by default; SetAutoRestart switches that off.
    EXPECT_FALSE(t->destroyOnComplete);
    // Three steps of 1/60 s per count; a restart loses no step.
    for (int i = 0; i < 30; ++i) engine.Frame(1.0 / 60);
    // 0.05 s takes three steps, so 30 frames hold ten counts. One step lost at each restart would
    // give fewer.
    EXPECT_EQ(completions, 10);
    EXPECT_TRUE(t);
    EXPECT_TRUE(t->isActivate);
}

// The order of the setters matters: SetAutoRestart clears the removal flag, so
// SetDestroyOnComplete must come after it for both to hold.
TEST_F(CountdownTest, AutoRestartThenDestroyOnCompleteRestartsAndIsStillRemovedThatFrame) {
    int completions = 0;
    Ref<Countdown> t = Countdown::New(host, 0.05f)
                           ->SetOverrideTimeScale(true)
                           ->SetCompleteFunction([&] { ++completions; })
                           ->SetAutoRestart(true)
                           ->SetDestroyOnComplete(true);
    bool restartedBeforeRemoval = false;
    t->SetExecuteFunction([&] {});
    // Watch the state right after the completing step, inside the same frame.
    struct Watcher : public Component {
        Ref<Countdown> t;
        bool* seen = nullptr;
        // The state lasts only from the completing step to the end of that frame, so this must run
        // after the timer's step. The timer is then active and waiting to start again, yet already
        // marked for removal.
        void Update() override {
            if (t && t->destroyRequested() && t->isActivate && t->delayingStart) *seen = true;
        }
    };
    auto* w = engine.scene().CreateObject("watcher")->AddComponent<Watcher>();
    w->t = t;
    w->seen = &restartedBeforeRemoval;
    RunUntilGone(t, 100);
    EXPECT_FALSE(t);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(restartedBeforeRemoval);
}

TEST_F(CountdownTest, DelayedTimerRunsNoOutputWhileDelayingAndCountsAFullStepWhenItEnds) {
    int executes = 0;
    Countdown* t = Countdown::New(host, 0.1f)
                       ->SetOverrideTimeScale(true)
                       ->SetDelay(0.5f)
                       ->SetExecuteFunction([&] { ++executes; });
    auto rec = Recorder(t);
    int delayingSteps = 0;
    // The frame that ends the delay also counts, so the loop leaves with one execution done and
    // one full step taken off the countdown.
    while (t->delayingStart && delayingSteps < 100) {
        engine.Frame(1.0 / 60);
        ++delayingSteps;
        // Skipped on the last pass, where the delay has just ended and output is expected.
        if (t->delayingStart) {
            EXPECT_EQ(executes, 0);
            EXPECT_TRUE(rec->fractions.empty());
            EXPECT_FLOAT_EQ(t->countdown, 0.1f);
        }
    }
    // 0.5 s is 30 steps of 1/60 s; rounding may move the end by one.
    EXPECT_NEAR(delayingSteps, 30, 1);
    EXPECT_EQ(executes, 1);
    EXPECT_EQ(t->delayStart, 0.0f);
    EXPECT_FLOAT_EQ(t->countdown, 0.1f - Countdown::kOverrideStep);
    ASSERT_EQ(rec->fractions.size(), 1u);
    EXPECT_GT(rec->fractions[0], 0.0f);
}

TEST_F(CountdownTest, IsReadyAndRestartOnlyRestartsAFinishedTimerThatStayedAttached) {
    int completions = 0;
    // Staying attached is needed here: the test goes on using the plain pointer after the count
    // completes.
    Countdown* t = Countdown::New(host, 0.05f)
                       ->SetOverrideTimeScale(true)
                       ->SetDestroyOnComplete(false)
                       ->SetCompleteFunction([&] { ++completions; });
    engine.Frame(1.0 / 60);
    EXPECT_FALSE(t->IsReadyAndRestart());  // counting
    // Being inactive is not enough to restart. With time left the call must return false and
    // change nothing, or a paused timer would lose its place.
    t->Deactivate();
    const float left = t->countdown;
    EXPECT_FALSE(t->IsReadyAndRestart());  // paused with time left
    EXPECT_EQ(t->countdown, left);
    EXPECT_FALSE(t->isActivate);
    t->Activate();
    // Two steps remain, and five frames run. Exactly one completion shows that the timer then
    // stays stopped until asked.
    for (int i = 0; i < 5; ++i) engine.Frame(1.0 / 60);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t->isActivate);
    EXPECT_TRUE(t->IsReadyAndRestart());
    EXPECT_TRUE(t->isActivate);
    EXPECT_EQ(t->countdown, 0.05f);
    EXPECT_FALSE(t->IsReadyAndRestart());  // counting again
    for (int i = 0; i < 5; ++i) engine.Frame(1.0 / 60);
    EXPECT_EQ(completions, 2);

    // Clears the delay and leaves the timer in the finished state that IsReadyAndRestart accepts.
    t->ReadyAtStart();
    EXPECT_FALSE(t->delayingStart);
    EXPECT_TRUE(t->IsReadyAndRestart());
}

TEST_F(CountdownTest, DeactivateKeepsTheTimeLeftAndActivateResumesFromIt) {
    Countdown* t = Countdown::New(host, 1)->SetOverrideTimeScale(true);
    for (int i = 0; i < 10; ++i) engine.Frame(1.0 / 60);
    const float left = t->countdown;
    // Ten float subtractions differ slightly from one multiplication, hence the tolerance.
    EXPECT_NEAR(left, 1 - 10 * Countdown::kOverrideStep, 1e-6);
    t->Deactivate();
    for (int i = 0; i < 20; ++i) engine.Frame(1.0 / 60);
    // Exact equality, since an inactive timer must not be touched by the twenty frames.
    EXPECT_EQ(t->countdown, left);
    t->Activate();
    engine.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(t->countdown, left - Countdown::kOverrideStep);
}

TEST_F(CountdownTest, RealTimeStepsFollowTheGameClockAndStopWhilePaused) {
    Countdown* t = Countdown::New(host, 1);
    Time::SetTimeScale(0.5f);
    engine.Frame(1.0 / 60);
    // At half speed a frame of 1/60 s takes only 1/120 s off the count.
    EXPECT_FLOAT_EQ(t->countdown, 1 - 0.5f / 60);
    // Frames still run while paused, but the clock does not advance, so the count must not change.
    engine.SetPaused(true);
    engine.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(t->countdown, 1 - 0.5f / 60);
    // A fixed-rate timer ignores the clock.
    t->SetOverrideTimeScale(true);
    engine.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(t->countdown, 1 - 0.5f / 60 - Countdown::kOverrideStep);
}

// The elapsed share of an empty count would be 0/0. The expected fraction is 1, so the smoother
// still gets its final value.
TEST_F(CountdownTest, ZeroLengthTimerFinishesOnItsFirstStepWithFractionOne) {
    int completions = 0;
    Ref<Countdown> t = Countdown::New(host, 0)->SetCompleteFunction([&] { ++completions; });
    auto rec = Recorder(t.get());
    RunUntilGone(t, 10);
    EXPECT_FALSE(t);
    EXPECT_EQ(completions, 1);
    ASSERT_EQ(rec->fractions.size(), 1u);
    EXPECT_EQ(rec->fractions[0], 1.0f);
    EXPECT_EQ(rec->finishes, 1);
}

TEST_F(CountdownTest, CompleteEndsTheCountAtOnceWithFractionOne) {
    std::vector<std::string> order;
    Ref<Countdown> t = Countdown::New(host, 3)
                           ->SetExecuteFunction([&] { order.push_back("execute"); })
                           ->SetCompleteFunction([&] { order.push_back("complete"); });
    auto rec = Recorder(t.get());
    // No frame has run yet, so all output comes from this call: the last execution with fraction
    // one, then the completion.
    t->Complete();
    EXPECT_EQ(order, (std::vector<std::string>{"execute", "complete"}));
    EXPECT_EQ(rec->fractions, std::vector<float>{1.0f});
    EXPECT_EQ(t->countdown, 0.0f);
    EXPECT_FALSE(t->isActivate);
    // Removal waits for the end of the frame.
    EXPECT_TRUE(t);
    engine.Frame(1.0 / 60);
    EXPECT_FALSE(t);
}

TEST_F(CountdownTest, RestartReturnsToTheFullCountThroughTheDelay) {
    Countdown* t = Countdown::New(host, 2)->SetDelay(0.25f);
    auto rec = Recorder(t);
    // Puts the timer by hand into a used, stopped state, so that each field checked below must
    // have been restored by the restart.
    t->countdown = 0.5f;
    t->delayStart = 0;
    t->delayingStart = false;
    t->isActivate = false;
    t->RestartCountdown();
    EXPECT_TRUE(t->isActivate);
    EXPECT_TRUE(t->delayingStart);
    EXPECT_EQ(t->countdown, 2.0f);
    EXPECT_EQ(t->delayStart, 0.25f);
    EXPECT_EQ(rec->resets, 1);
    // A given length also replaces the stored one, so later restarts use 4 as well.
    t->RestartCountdown(4);
    EXPECT_EQ(t->countdown, 4.0f);
    EXPECT_EQ(t->initialCountdown, 4.0f);
}

TEST_F(CountdownTest, ParameterCallbacksGetTheStoredOrTheGivenArgument) {
    std::vector<int> got;
    Countdown* t =
        Countdown::New(host, 0)->SetCompleteFunction<int>([&](int v) { got.push_back(v); }, 7);
    // Runs the completion callback directly, without a frame, and passes the stored 7.
    t->ForceExecuteComplete();
    EXPECT_EQ(got, std::vector<int>{7});

    std::string heard;
    ExecutorParameterFunction<std::string> e([&](std::string s) { heard = s; }, "stored");
    // The casts choose the interface. Without an argument the stored parameter is passed; with
    // one, the given value is used for that call only and the stored one is kept.
    static_cast<IExecutor&>(e).Execute();
    EXPECT_EQ(heard, "stored");
    static_cast<IParaExecutor<std::string>&>(e).Execute("given");
    EXPECT_EQ(heard, "given");
    EXPECT_EQ(e.parameter, "stored");
}

TEST_F(CountdownTest, ACallbackMayReplaceTheCallbackItRunsFrom) {
    std::vector<std::string> calls;
    Countdown* t = Countdown::New(host, 0.05f)->SetOverrideTimeScale(true)->SetAutoRestart(true);
    // Setting a new function replaces the one that is still running, so the timer must keep the
    // running one alive until it returns. The pointer t is captured by value for the inner call.
    t->SetCompleteFunction([&, t] {
        calls.push_back("first");
        t->SetCompleteFunction([&] { calls.push_back("second"); });
    });
    // Counts end on frames 3 and 6, and the next would end on frame 9, so eight frames give
    // exactly two calls.
    for (int i = 0; i < 8; ++i) engine.Frame(1.0 / 60);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

TEST_F(CountdownTest, SetEasingAndSetInOutReachTheSmootherOnlyWhenThereIsOne) {
    // Without a smoother the setters do nothing but return the timer for chaining; they do not
    // create one.
    Countdown* bare =
        Countdown::New(host, 1)->SetEasing(EasingType::Cubic_4)->SetInOut(InOutType::In);
    EXPECT_EQ(bare->smooth, nullptr);
    Countdown* t = Countdown::New(host, 1);
    // The smoother has to be attached before the setters run, since they pass the values straight
    // on to it.
    auto rec = Recorder(t);
    t->SetEasing(EasingType::Cubic_4)->SetInOut(InOutType::In);
    EXPECT_EQ(rec->easingType, EasingType::Cubic_4);
    EXPECT_EQ(rec->inOutType, InOutType::In);
}

TEST_F(CountdownTest, DestroyIgnoresTimersThatAreGone) {
    Ref<Countdown> t = Countdown::New(host, 1);
    // Null, a live timer and one already removed must all be accepted, so callers need not check
    // first.
    _Countdown::_Destroy(nullptr);
    _Countdown::_Destroy(t);
    EXPECT_TRUE(t->destroyRequested());
    engine.Frame(1.0 / 60);
    EXPECT_FALSE(t);
    _Countdown::_Destroy(t);  // already gone
    engine.Frame(1.0 / 60);
    // Removing a timer takes only the component; the object it was attached to stays in the scene.
    EXPECT_NE(engine.scene().Find("host"), nullptr);
}

}  // namespace
