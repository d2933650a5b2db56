// Analytics over real launches of the program on one data folder: the launch events, the
// counters in the store and the JSON lines of analytics.jsonl beside it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameRun.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class ServicesLaunch : public testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("farelane-launch-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // One short launch; the analytics events of its trace, in order.
    std::vector<std::string> Launch(const std::string& extra = "--ads fill",
                                    const std::string& before = "") {
        fs::path trace = dir / "trace.jsonl";
        std::string cmd = before + std::string(FARELANE_BINARY) +
                          " --headless --frames 5 --data-dir " +
                          dir.string() + " --trace " + trace.string() + " " + extra +
                          " >/dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::vector<std::string> events;
        std::ifstream t(trace);
        for (std::string l; std::getline(t, l);) {
            json j = json::parse(l);
            if (j["kind"] == "analytics") events.push_back(j["event"]);
        }
        return events;
    }
    int Stored(const std::string& key) {
        return StoredInt((dir / "prefs.db").string(), key).value_or(-1);
    }
    fs::path dir;
};

TEST_F(ServicesLaunch, EachLaunchCountsAndOnlyTheFirstThreeSendAnOpenEvent) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Launch(), (V{"MenuFirstTime", "openApp_1", "firstOpen"}));
    EXPECT_EQ(Stored("openApp"), 1);
    EXPECT_EQ(Stored("openCount"), 1);
    EXPECT_EQ(Launch(), (V{"MenuFirstTime", "openApp_2", "secondOpen"}));
    EXPECT_EQ(Launch(), (V{"MenuFirstTime", "openApp_3", "thirdOpen"}));
    EXPECT_EQ(Launch(), (V{"MenuFirstTime", "openApp_4"}));
    EXPECT_EQ(Stored("openApp"), 4);
    EXPECT_EQ(Stored("openCount"), 4);

    // The same events, one JSON line each, in the data folder.
    std::vector<std::string> logged;
    std::ifstream f(dir / "analytics.jsonl");
    for (std::string l; std::getline(f, l);) {
        json j = json::parse(l);
        if (j.contains("event")) logged.push_back(j["event"]);
    }
    ASSERT_EQ(logged.size(), 11u);
    EXPECT_EQ(logged[10], "openApp_4");
}

TEST_F(ServicesLaunch, WithoutServicesNothingIsSentOrCounted) {
    EXPECT_TRUE(Launch("--ads off").empty());
    EXPECT_EQ(Stored("openApp"), -1);
    EXPECT_FALSE(fs::exists(dir / "analytics.jsonl"));
}

// What the player did stays the player's, like the store: 0600 under any umask, and a log left
// readable by others is closed to them on the next launch.
TEST_F(ServicesLaunch, TheEventLogIsThePlayersAlone) {
    const fs::path log = dir / "analytics.jsonl";
    for (bool leftOpen : {false, true}) {
        fs::remove(log);
        if (leftOpen) {
            std::ofstream(log) << "{}\n";
            fs::permissions(log, fs::perms::owner_read | fs::perms::owner_write |
                                     fs::perms::group_read | fs::perms::others_read);
        }
        EXPECT_FALSE(Launch("--ads fill", "umask 000; ").empty());
        ASSERT_TRUE(fs::exists(log));
        EXPECT_EQ(fs::status(log).permissions(), fs::perms::owner_read | fs::perms::owner_write)
            << (leftOpen ? "left readable" : "new");
    }
}

}  // namespace
