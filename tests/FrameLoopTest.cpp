// Clocks, the fixed-step accumulator and routines.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "TestRun.h"
#include "engine/content/ContentDb.h"
#include "engine/input/Input.h"
#include "engine/input/InputQueue.h"
#include "engine/input/InputSource.h"
#include "engine/loop/Engine.h"

namespace {

// Counts fixed steps; the routine tests also use it as a plain component to host repeated calls.
class StepCounter : public Component {
  public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

TEST(FrameLoop, FiftyFixedStepsPerSixtyFramesOfOneSixtieth) {
    Engine engine;
    engine.SetVirtualClock(true);
    auto* c = engine.scene().CreateObject("c")->AddComponent<StepCounter>();
    std::vector<int> perFrame;
    for (int i = 0; i < 60; ++i) {
        engine.Frame(1.0 / 60);
        perFrame.push_back(engine.fixedStepsThisFrame());
    }
    // 60 frames make one second, which holds 50 steps of 0.02 s.
    EXPECT_EQ(c->steps, 50);
    // Steps are spread over the frames, never bunched: 0 or 1 per frame.
    for (int n : perFrame) EXPECT_LE(n, 1);
    // Ten more seconds add 500 steps, so a rounding drift in the accumulator would show as a total
    // other than 550.
    for (int i = 0; i < 600; ++i) engine.Frame(1.0 / 60);
    EXPECT_EQ(c->steps, 550);
}

TEST(FrameLoop, VirtualClocksIgnoreTheRealDeltaAndRealClocksClampJumps) {
    {
        // Time is reached without naming an engine, so this scope ends the first engine before the
        // next one starts.
        Engine engine;
        engine.SetVirtualClock(true);
        engine.Frame(5.0);
        EXPECT_FLOAT_EQ(Time::time(), 1.0f / 60);
        EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 1.0f / 60);
    }
    Engine engine;
    engine.Frame(300.0);  // back after five minutes away
    // The 300 seconds count as one delta of at most kMaxDelta; the small margin is for rounding.
    EXPECT_LE(Time::time(), Engine::kMaxDelta + 1e-6);
}

TEST(FrameLoop, PausedGameTimeStandsStillWhileRealTimeGoesOn) {
    Engine engine;
    engine.SetVirtualClock(true);
    engine.Frame(1.0 / 60);
    engine.SetPaused(true);
    for (int i = 0; i < 30; ++i) engine.Frame(1.0 / 60);
    EXPECT_FLOAT_EQ(Time::time(), 1.0f / 60);
    // One frame before the pause and 30 during it make 31/60 s of real time.
    EXPECT_NEAR(Time::realtimeSinceStartup(), 31.0f / 60, 1e-5);
}

// ---- routines ----

class Waiter : public Component {
  public:
    std::vector<std::string> events;
    // Stays -1 until the wait is over; the loops below use that as their condition.
    std::int64_t resumedFrame = -1;
    float wait = 1.8f;
    // The entries around the call show how much of Run is executed inside StartCoroutine:
    // everything up to the first co_await.
    void Begin() {
        events.push_back("before call");
        StartCoroutine(Run());
        events.push_back("after call");
    }
    Routine Run() {
        events.push_back("first part");
        co_await Wait(wait);
        resumedFrame = Time::frameCount();
        events.push_back("resumed");
        co_await NextFrame();
        events.push_back("next frame");
    }
};

class RoutineTest : public ::testing::Test {
  protected:
    TestRun run;
    Engine& engine = run.engine();
};

TEST_F(RoutineTest, RunsToItsFirstWaitInsideTheCallerThenResumesAtOrAfterTheWait) {
    auto* w = engine.scene().CreateObject("w")->AddComponent<Waiter>();
    w->Begin();
    std::vector<std::string> start{"before call", "first part", "after call"};
    EXPECT_EQ(w->events, start);
    // The limit of 200 frames turns a routine that never resumes into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 200 && w->resumedFrame < 0; ++i) engine.Frame(1.0 / 60);
    // 1.8 s is frame 108 exactly.
    EXPECT_EQ(w->resumedFrame, 108);
    engine.Frame(1.0 / 60);
    EXPECT_EQ(w->events.back(), "next frame");
}

TEST_F(RoutineTest, WaitsThatFallBetweenFramesResumeOnTheFirstFrameAfter) {
    struct Case {
        float wait;
        std::int64_t frame;
    };
    // A wait of 0.81 s is 48.6 frames and resumes on the 49th; 0.01 s is 0.6 and resumes on the
    // first. A wait of zero still lasts until the next frame.
    for (Case c : {Case{0.1f, 6}, Case{0.05f, 3}, Case{0.01f, 1}, Case{0.0f, 1}, Case{1.0f, 60},
                   Case{0.81f, 49}}) {
        auto* w = engine.scene().CreateObject("w")->AddComponent<Waiter>();
        w->wait = c.wait;
        // The engine keeps running from case to case, so frames are counted from here and not from
        // zero.
        std::int64_t start = Time::frameCount();
        w->Begin();
        for (int i = 0; i < 200 && w->resumedFrame < 0; ++i) engine.Frame(1.0 / 60);
        EXPECT_EQ(w->resumedFrame - start, c.frame) << "wait " << c.wait;
    }
}

TEST_F(RoutineTest, EndsWithItsObjectAndWithTheScene) {
    ContentDb db;
    db.AddFile("scenes/S.json", R"({"version":1,"name":"S","objects":[]})");
    engine.SetContent(&db);
    auto* a = engine.scene().CreateObject("a")->AddComponent<Waiter>();
    auto* b = engine.scene().CreateObject("b")->AddComponent<Waiter>();
    a->Begin();
    b->Begin();
    EXPECT_EQ(engine.routines().count(), 2u);
    // The test runs only three frames, far fewer than the 108 of the default wait. The count can
    // therefore fall only because the owner goes, not because a routine finishes.
    Destroy(a->gameObject());
    engine.Frame(1.0 / 60);
    EXPECT_EQ(engine.routines().count(), 1u);
    engine.LoadScene("S");
    engine.Frame(1.0 / 60);
    engine.Frame(1.0 / 60);
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(RoutineTest, EndsWhenItsObjectIsDeactivated) {
    auto* w = engine.scene().CreateObject("w")->AddComponent<Waiter>();
    w->Begin();
    w->gameObject()->SetActive(false);
    // Switching the object on again does not bring the routine back: 200 frames are well past
    // frame 108, where it would have resumed.
    w->gameObject()->SetActive(true);
    for (int i = 0; i < 200; ++i) engine.Frame(1.0 / 60);
    EXPECT_EQ(w->resumedFrame, -1);
}

TEST_F(RoutineTest, InvokeRepeatingCallsAfterTheDelayThenEveryInterval) {
    auto* host = engine.scene().CreateObject("h")->AddComponent<StepCounter>();
    std::vector<std::int64_t> frames;
    // The delay of 0.5 s ends on frame 30, and each interval of 1.5 s adds 90 frames: 120, 210,
    // 300.
    host->InvokeRepeating([&] { frames.push_back(Time::frameCount()); }, 0.5f, 1.5f);
    for (int i = 0; i < 300; ++i) engine.Frame(1.0 / 60);
    std::vector<std::int64_t> expected{30, 120, 210, 300};
    EXPECT_EQ(frames, expected);
    host->CancelInvoke();
    // Without the cancel, frames 390 and 480 would each add a call.
    for (int i = 0; i < 200; ++i) engine.Frame(1.0 / 60);
    EXPECT_EQ(frames.size(), 4u);
}

// Sources are polled at the frame's game time, before the fixed steps, and what they queue is
// applied in the same frame.
class HoldFromSecondFrame : public InputSource {
  public:
    std::vector<double> polls;
    void Poll(double now, InputQueue& queue) override {
        polls.push_back(now);
        // The hold is queued on the second poll because that frame is the first with a fixed step
        // to see it.
        if (polls.size() == 2) queue.Hold(true);
    }
};

class HeldInFixedUpdate : public Component {
  public:
    // One entry per fixed step, so its length also tells how many steps ran.
    std::vector<bool> held;
    void FixedUpdate() override { held.push_back(Input::GetMouseButton(0)); }
};

TEST(FrameLoop, InputSourcesArePolledAtTheFrameTimeBeforeTheFixedSteps) {
    Engine engine;
    engine.SetVirtualClock(true);
    HoldFromSecondFrame source;
    engine.AddInputSource(&source);
    // If the source were registered twice, the three frames would give six polls instead of three.
    engine.AddInputSource(&source);  // once is enough
    auto* c = engine.scene().CreateObject("c")->AddComponent<HeldInFixedUpdate>();
    engine.Frame(1.0 / 60);
    engine.Frame(1.0 / 60);
    // Frame 2 holds the first fixed step: the hold queued in that frame is seen in it.
    EXPECT_EQ(c->held, std::vector<bool>{true});
    engine.Frame(1.0 / 60);
    ASSERT_EQ(source.polls.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(source.polls[i], (i + 1) / 60.0);
    // The engine was given a pointer to this local; one more frame without a new poll shows it is
    // no longer used.
    engine.RemoveInputSource(&source);
    engine.Frame(1.0 / 60);
    EXPECT_EQ(source.polls.size(), 3u);
}

}  // namespace
