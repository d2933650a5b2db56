// Levels 1 to 5 played by the real program, headless, from a fresh store: level 1 is won by
// holding from the tap, whenever the tap comes; from level 2 on holding crashes, and the
// committed script of each level (tests/fixtures/levels) wins it, also 0.3 s early or late at
// every moment, and the store holds the fares of the level's trips.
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
    {1, 1, "Victory"}, {2, 2, "Victory"}, {3, 2, "Victory"}, {4, 2, "Victory"}, {5, 3, "EndGame"},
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
    Play Run(const LevelCase& c, const json& input) {
        fs::path in = dir / "input.json", trace = dir / "trace.jsonl", prefs = dir / "prefs.db";
        fs::remove(prefs);
        std::ofstream(in) << input.dump();
        std::string cmd =
            std::string(FARELANE_BINARY) + " --headless --seconds 90 --until screen:" + c.end +
            " --set Level=" + std::to_string(c.level) + " --prefs " + prefs.string() + " --input " +
            in.string() + " --trace " + trace.string() + " >/dev/null 2>&1";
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
    static json Script(int level) {
        std::ifstream f(std::string(FARELANE_TEST_FIXTURES) + "/levels/level_" +
                        std::to_string(level) + "_win.json");
        return json::parse(f);
    }
    // Every moment after the tap moved by dt.
    static json Shifted(json script, double dt) {
        for (size_t i = 1; i < script.size(); ++i)
            script[i]["t"] = script[i]["t"].get<double>() + dt;
        return script;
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

TEST_F(LevelPlay, LevelOneIsWonByHoldingFromTheTapWheneverItComes) {
    for (double tap : {1.0, 1.45, 2.3, 3.85, 6.1}) {
        Play p = Run(kLevels[0], Held(tap));
        EXPECT_TRUE(p.won) << "tap at " << tap;
        EXPECT_FALSE(p.crashed) << "tap at " << tap;
        ExpectPaid(p, kLevels[0]);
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

TEST_F(LevelPlay, EachLevelsScriptWinsItAndTheStoreHoldsItsFares) {
    for (const LevelCase& c : kLevels) {
        if (c.level == 1) continue;
        Play p = Run(c, Script(c.level));
        EXPECT_TRUE(p.won) << "level " << c.level;
        EXPECT_FALSE(p.crashed) << "level " << c.level;
        ExpectPaid(p, c);
    }
}

// A player is never exactly on time: the same script three tenths of a second early or late, at
// every moment, wins too.
TEST_F(LevelPlay, EachLevelsScriptWinsThreeTenthsOfASecondEarlyOrLate) {
    for (const LevelCase& c : kLevels) {
        if (c.level == 1) continue;
        for (double dt : {-0.3, 0.3}) {
            Play p = Run(c, Shifted(Script(c.level), dt));
            EXPECT_TRUE(p.won) << "level " << c.level << " moved by " << dt;
        }
    }
}

// The scripts only tap, hold and let go, never two moments closer than a player's reaction.
TEST_F(LevelPlay, TheScriptsGiveAPlayerTimeBetweenMoments) {
    for (const LevelCase& c : kLevels) {
        if (c.level == 1) continue;
        json s = Script(c.level);
        ASSERT_GE(s.size(), 4u) << "level " << c.level << " lets go at least once";
        EXPECT_EQ(s[0]["tap"], "TapToStart");
        for (size_t i = 1; i < s.size(); ++i) {
            EXPECT_EQ(s[i]["hold"].get<bool>(), i % 2 == 1) << "level " << c.level << " item " << i;
            if (i > 1) {
                EXPECT_GE(s[i]["t"].get<double>() - s[i - 1]["t"].get<double>(), 0.4 - 1e-9)
                    << "level " << c.level << " item " << i;
            }
        }
    }
}

}  // namespace
