// A test on the game's real content: a run of its own (TestRun: an engine on virtual clocks, the
// content parsed with its language tables, an in-memory store, recorded sound). Suites add their
// scene load, and pass their run's options when they need more (the services, a device language).
#pragma once
#include <gtest/gtest.h>

#include <utility>

#include "TestRun.h"
#include "engine/input/Input.h"  // the suites queue presses
#include "engine/languages/Localization.h"
#include "engine/platform/Trace.h"
#include "engine/store/PlayerPrefs.h"

class RealContentTest : public testing::Test {
  protected:
    // The real content with its languages; a suite adds to these.
    static TestRun::Options RealContent() {
        TestRun::Options o;
        o.content = FARELANE_SOURCE_CONTENT;
        o.languages = true;
        return o;
    }
    RealContentTest() : RealContentTest(RealContent()) {}
    explicit RealContentTest(TestRun::Options options) : run(std::move(options)) {}

    void Frames(int n) { run.Frames(n); }

    TestRun run;
    Engine& engine = run.engine();
    ContentDb& db = run.content();
    PrefStore& store = run.store();
};
