// The continue offer end to end, as the real program plays it on level 2 (held down, the car
// meets traffic) with each ad setting: a watched video puts the car back where it crashed and
// play resumes at 0.7 after the countdown and a tap; a skipped one starts the level again with
// the fares kept; without services only the plain game-over screen comes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Each test calls Play once, which runs the program and reads its trace into lines. The other
// helpers only search those lines, so before Play they find nothing.
class ContinueOffer : public testing::Test {
  protected:
    // The process id and test name keep runs side by side apart. Clearing the directory first
    // removes what an interrupted run with the same id may have left.
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("farelane-continue-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The ads text goes into the command unquoted, so one string can carry several options: "--ads
    // fill --reward watch" arrives as four arguments.
    void Play(const std::string& ads) {
        json input = json::parse(R"([{"t":2.0,"tap":"TapToStart"},{"t":2.1,"hold":true},
          {"after":"sound:carcrash","hold":false},
          {"after":"screen:GameOver_Video","dt":0.5,"tap":"ButtonContinue"},
          {"after":"screen:TapToContinue","dt":4.0,"tap":"Continue"}])");
        std::ofstream(dir / "input.json") << input.dump();
        std::string cmd = std::string(FARELANE_BINARY) + " --headless --seconds 30 " + ads +
                          " --set AdConsent=1 --set Level=5 --data-dir " + dir.string() +
                          " --input " + (dir / "input.json").string() + " --trace " +
                          (dir / "trace.jsonl").string() + " --trace-car >/dev/null 2>&1";
        // A failed assertion here leaves only Play, not the test that called it. The trace is then
        // never read, and the test's own searches fail on empty lines.
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::ifstream t(dir / "trace.jsonl");
        for (std::string l; std::getline(t, l);) lines.push_back(json::parse(l));
    }
    // Index of the first line of this kind whose field has this value, from `from` on; -1.
    long Find(const std::string& kind, const std::string& field, const json& value,
              long from = 0) const {
        // A line without the field yields null and does not match. The start must not be negative,
        // which is why the tests assert each index before searching on from it.
        for (long i = from; i < static_cast<long>(lines.size()); ++i)
            if (lines[i]["kind"] == kind && lines[i].value(field, json()) == value) return i;
        return -1;
    }
    std::vector<json> Screens() const {
        std::vector<json> out;
        for (const json& l : lines)
            if (l["kind"] == "screen" && l["op"] == "show") out.push_back(l["name"]);
        return out;
    }
    // Later writes replace earlier ones, so this is the value at the end of the run, or null if
    // the key was never written.
    json LastPrefs(const std::string& key) const {
        json v;
        for (const json& l : lines)
            if (l["kind"] == "prefs" && l.value("key", "") == key) v = l["value"];
        return v;
    }
    fs::path dir;
    std::vector<json> lines;
};

TEST_F(ContinueOffer, AWatchedVideoResumesFromTheCrashAtSeventyPercent) {
    Play("--ads fill --reward watch");
    long crash = Find("state", "stateGame", "GAMEOVER");
    ASSERT_GE(crash, 0);
    json atCrash;
    // Walks back from the crash to the nearest car line, which holds the last position traced
    // before the game ended.
    for (long i = crash; i >= 0 && atCrash.is_null(); --i)
        if (lines[i]["kind"] == "car") atCrash = lines[i];
    // Each search starts from an earlier find, so the order is tested too: crash, offer, answer,
    // tap, then the car moving again.
    long offer = Find("screen", "name", "GameOver_Video", crash);
    ASSERT_GE(offer, 0);
    long answer = Find("ad", "op", "answer", offer);
    ASSERT_GE(answer, 0);
    EXPECT_EQ(lines[answer]["value"], true);
    ASSERT_GE(Find("ad", "op", "complete", offer), 0);
    long tap = Find("tap", "target", "Continue", answer);
    ASSERT_GE(tap, 0);
    // The speed is matched exactly, without a tolerance, so the trace has to write it as 0.7.
    long car = Find("car", "realSpeed", 0.7, tap);
    ASSERT_GE(car, 0) << "play resumes at 0.7";
    EXPECT_EQ(lines[car]["iPath"], atCrash["iPath"]);
    // The path index must be equal, but the distance may differ slightly.
    EXPECT_NEAR(lines[car]["distance"].get<double>(), atCrash["distance"].get<double>(), 0.3);
    for (const char* n : {"3", "2", "1"})
        EXPECT_GE(Find("text", "value", n, answer), 0) << "countdown " << n;
}

TEST_F(ContinueOffer, ASkippedVideoStartsTheLevelAgainWithTheFaresKept) {
    Play("--ads fill --reward skip");
    long answer = Find("ad", "op", "answer");
    ASSERT_GE(answer, 0);
    EXPECT_EQ(lines[answer]["value"], false);
    // Searching from the answer on leaves out the Gameplay load that began the run.
    EXPECT_GE(Find("scene", "name", "Gameplay", answer), 0) << "the level starts again";
    // The two amounts are kept apart: SumMoney ends at zero while Money keeps what was earned.
    EXPECT_EQ(LastPrefs("SumMoney"), 0);
    EXPECT_GT(LastPrefs("Money").get<int>(), 0) << "the fares paid stay";
}

TEST_F(ContinueOffer, WithoutServicesOnlyThePlainGameOverComes) {
    Play("--ads off");
    std::vector<json> shown = Screens();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "GameOver"), shown.end());
    EXPECT_EQ(std::find(shown.begin(), shown.end(), "GameOver_Video"), shown.end());
    // -1 means that no ad was shown at any point in the run.
    EXPECT_EQ(Find("ad", "op", "show"), -1);
}

}  // namespace
