// One trip of level 1 as the real program plays it: held from the tap, the car stops at the
// pickup and at the calling drop-off; checked on the trace and on the store file.
#include <gtest/gtest.h>

#include <algorithm>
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

class StationHeadless : public testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("farelane-stations-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    void Play(const std::string& extra) {
        fs::path trace = dir / "trace.jsonl";
        // The autopilot drives, braking for the train.
        std::string cmd = std::string(FARELANE_BINARY) + " --headless --seconds 20 --prefs " +
                          Prefs() + " --bot --trace " + trace.string() + " " +
                          extra + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::ifstream t(trace);
        for (std::string l; std::getline(t, l);) lines.push_back(json::parse(l));
    }
    std::string Prefs() const { return (dir / "prefs.db").string(); }
    int Stored(const std::string& key) const { return StoredInt(Prefs(), key).value_or(-999); }
    // Game time of the first line of this kind whose field has this value, or -1.
    double At(const std::string& kind, const std::string& field, const std::string& value,
              double after = 0) const {
        for (const auto& l : lines)
            if (l["kind"] == kind && l.value(field, json()) == value && l["t"] >= after &&
                (kind != "sound" || l["op"] == "play"))
                return l["t"];
        return -1;
    }
    std::string TextOf(const std::string& object) const {
        for (const auto& l : lines)
            if (l["kind"] == "text" && l["object"] == object) return l["value"];
        return "";
    }

    fs::path dir;
    std::vector<json> lines;
};

void ExpectAfter(double t, double from, double delay, const char* what) {
    ASSERT_GE(t, 0) << what << " never happened";
    EXPECT_GE(t - from, delay - 1e-4) << what;
    EXPECT_LT(t - from, delay + 1.0 / 60) << what;
}

TEST_F(StationHeadless, OneTripOfLevelOne) {
    Play("--seed 5");
    double pickup = At("sound", "name", "pickup");
    double pickup2 = At("sound", "name", "pickup_2");
    double entry = pickup < 0 ? pickup2 : pickup2 < 0 ? pickup : std::min(pickup, pickup2);
    ASSERT_GT(entry, 1.0) << "the car reached the pickup";
    ExpectAfter(At("sound", "name", "closedoor", entry), entry, 0.8, "closedoor");
    ExpectAfter(At("text", "object", "TalkText", entry), entry, 1.5, "speech bubble");

    double drop = At("sound", "name", "drop", entry);
    ASSERT_GT(drop, entry + 1.8) << "the car went on to the drop-off";
    ExpectAfter(At("text", "object", "FareLabel", drop), drop, 0, "fare label");
    ExpectAfter(At("sound", "name", "cash", drop), drop, 1.2, "cash");
    ExpectAfter(At("sound", "name", "call", drop), drop, 2.7, "call");
    ExpectAfter(At("text", "object", "CallText", drop), drop, 2.7, "call panel");

    // The fare is in the balance and in the level's earnings, as the store file shows.
    std::string label = TextOf("FareLabel");
    ASSERT_EQ(label.rfind('+', 0), 0u) << label;
    int fare = std::stoi(label.substr(1));
    EXPECT_GE(fare, 20);
    EXPECT_LE(fare, 44);
    EXPECT_EQ(Stored("Money"), fare);
    EXPECT_EQ(Stored("SumMoney"), fare);
    int writesOfMoney = 0;
    for (const auto& l : lines)
        if (l["kind"] == "prefs" && l["t"] > entry &&
            (l["key"] == "Money" || l["key"] == "SumMoney")) {
            ++writesOfMoney;
            EXPECT_NEAR(l["t"].get<double>(), drop, 1e-4) << "paid on arrival";
        }
    EXPECT_EQ(writesOfMoney, 2);
}

}  // namespace
