// Haptic pulses through the Android bridge, and the desktop stand-in that records them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestRun.h"
#include "engine/loop/Engine.h"
#include "services/RecordingAndroidBridge.h"
#include "services/Vibration.h"

namespace {

// Runs Vibration against a bridge that records calls instead of reaching Java. The tests read two
// records: the bridge's calls, flattened by Calls() to "target.method" in order, and the "vibrate"
// lines of the trace, gathered in pulses.
class VibrationTest : public testing::Test {
  protected:
    void SetUp() override {
        engine.trace().AddListener([this](const std::string& kind, const nlohmann::json& line) {
            if (kind == "vibrate") pulses.push_back(line);
        });
    }
    std::vector<std::string> Calls() const {
        std::vector<std::string> out;
        for (const auto& c : bridge.calls()) out.push_back(c.target + "." + c.method);
        return out;
    }

    // Must stay the first member: the two references below are bound to parts of it, and members
    // are initialised in the order they are declared.
    TestRun run;
    Engine& engine = run.engine();
    RecordingAndroidBridge& bridge = run.bridge();
    std::vector<nlohmann::json> pulses;
};

TEST_F(VibrationTest, FirstPulseLooksUpTheServiceOnceThenOnlyVibrates) {
    Vibration::Vibrate(40);
    Vibration::Vibrate(40);
    std::vector<std::string> expected = {std::string("bridge.") + Vibration::kPlayerClass,
                                         "class.currentActivity", "activity.getSystemService",
                                         "vibrator.vibrate", "vibrator.vibrate"};
    EXPECT_EQ(Calls(), expected);
    // Calls 0 to 2 are the look-up, the last of them asking for the service by name; call 3 is the
    // first pulse.
    const auto& service = bridge.calls()[2].args;
    ASSERT_EQ(service.size(), 1u);
    EXPECT_EQ(std::get<std::string>(service[0]), "vibrator");
    const auto& pulse = bridge.calls()[3].args;
    ASSERT_EQ(pulse.size(), 1u);
    EXPECT_EQ(std::get<std::int64_t>(pulse[0]), 40);  // boxed as a Java long
    ASSERT_EQ(pulses.size(), 2u);
    EXPECT_EQ(pulses[0]["ms"], 40);
}

TEST_F(VibrationTest, ArgumentListsOfEachForm) {
    Vibration::Vibrate();
    // On Android the pattern alternates waiting and vibrating: wait 0 ms, vibrate 100, wait 50.
    // The 1 is the index to repeat from, here the 100.
    Vibration::Vibrate({0, 100, 50}, 1);
    Vibration::Cancel();
    const auto& calls = bridge.calls();
    // Three look-up calls plus one for each form, so the forms are at indices 3, 4 and 5.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_TRUE(calls[3].args.empty());
    ASSERT_EQ(calls[4].args.size(), 2u);
    EXPECT_EQ(std::get<std::vector<std::int64_t>>(calls[4].args[0]),
              (std::vector<std::int64_t>{0, 100, 50}));
    // The index is a 32-bit Java int while the timings are longs; the Java method is chosen by
    // these types.
    EXPECT_EQ(std::get<std::int32_t>(calls[4].args[1]), 1);
    EXPECT_EQ(calls[5].method, "cancel");  // even with nothing running
    EXPECT_TRUE(pulses.empty());           // only a timed pulse is a "vibrate" line
}

TEST_F(VibrationTest, WithoutAVibratorServiceCallsReturnAndHasVibratorStillSaysYes) {
    RecordingAndroidBridge none(false);
    run.SetBridge(&none);
    EXPECT_TRUE(Vibration::HasVibrator());
    Vibration::Vibrate(40);
    Vibration::Cancel();
    // Three requests together make only one look-up, so a missing service is remembered and not
    // searched for again.
    EXPECT_EQ(none.calls().size(), 3u);  // the look-up only; no pulse reaches anything
    EXPECT_TRUE(pulses.empty());
}

}  // namespace
