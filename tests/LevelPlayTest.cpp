// Levels played by the real program, headless, from a fresh store: the autopilot wins one level
// of each progress-bar layout and the store holds the fares of its trips; holding from the tap
// crashes from level 2 on. (tools/validate-levels plays every level for several seeds.)
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numeric>
#include <string>
#include <vector>

#include "GameRun.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct LevelCase {
    int level;
    int trips;        // pickup and drop-off pairs: the segments of its progress bar
    const char* end;  // the screen that shows the win
};

const LevelCase kLevels[] = {
    {1, 1, "Victory"}, {2, 2, "Victory"}, {5, 3, "Victory"}, {11, 4, "Victory"}, {50, 5, "EndGame"},
};

struct Play {
    bool won = false;      // the end screen showed with no crash before it
    bool crashed = false;  // "carcrash" played
    bool gameOver = false;
    std::vector<int> fares;  // the fare labels, in order
    int money = -999, sumMoney = -999;
};

class LevelPlay : public testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("farelane-levels-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A fresh store at the level: the first-start seeding runs before the given level is written.
    // input: a script, or null for the autopilot.
    Play Run(const LevelCase& c, const json& input) {
        fs::path in = dir / "input.json", trace = dir / "trace.jsonl", prefs = dir / "prefs.db";
        fs::remove(prefs);
        std::ofstream(in) << input.dump();
        std::string cmd =
            std::string(FARELANE_BINARY) + " --headless --seconds 120 --until screen:" + c.end +
            " --set Level=" + std::to_string(c.level) + " --prefs " + prefs.string() +
            (input.is_null() ? std::string(" --bot") : " --input " + in.string()) + " --trace " +
            trace.string() + " >/dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        Play p;
        std::ifstream t(trace);
        for (std::string l; std::getline(t, l);) {
            json e = json::parse(l);
            if (e["kind"] == "sound" && e["op"] == "play" && e["name"] == "carcrash")
                p.crashed = true;
            if (e["kind"] == "screen" && e["op"] == "show") {
                if (e["name"] == c.end && !p.crashed) p.won = true;
                if (e["name"] == "GameOver") p.gameOver = true;
            }
            if (e["kind"] == "text" && e["object"] == "FareLabel")
                p.fares.push_back(std::stoi(e["value"].get<std::string>().substr(1)));
        }
        p.money = Stored(prefs, "Money");
        p.sumMoney = Stored(prefs, "SumMoney");
        return p;
    }
    static int Stored(const fs::path& prefs, const std::string& key) {
        return StoredInt(prefs.string(), key).value_or(-999);
    }
    static json Held(double tap) {
        return json::array(
            {{{"t", tap}, {"tap", "TapToStart"}}, {{"t", tap + 0.1}, {"hold", true}}});
    }
    static void ExpectPaid(const Play& p, const LevelCase& c) {
        ASSERT_EQ(static_cast<int>(p.fares.size()), c.trips) << "level " << c.level;
        for (int fare : p.fares) {
            EXPECT_GE(fare, 20);
            EXPECT_LE(fare, 44);
        }
        int sum = std::accumulate(p.fares.begin(), p.fares.end(), 0);
        EXPECT_EQ(p.money, sum) << "level " << c.level;
        EXPECT_EQ(p.sumMoney, sum) << "level " << c.level;
    }

    fs::path dir;
};

TEST_F(LevelPlay, TheBotWinsEachLevelAndTheStoreHoldsItsFares) {
    for (const LevelCase& c : kLevels) {
        Play p = Run(c, nullptr);
        EXPECT_TRUE(p.won) << "level " << c.level;
        EXPECT_FALSE(p.crashed) << "level " << c.level;
        ExpectPaid(p, c);
    }
}

TEST_F(LevelPlay, FromLevelTwoOnHoldingFromTheTapCrashes) {
    for (const LevelCase& c : kLevels) {
        if (c.level == 1) continue;
        Play p = Run(c, Held(1.0));
        EXPECT_TRUE(p.crashed) << "level " << c.level;
        EXPECT_TRUE(p.gameOver) << "level " << c.level;
        EXPECT_FALSE(p.won) << "level " << c.level;
    }
}

}  // namespace
