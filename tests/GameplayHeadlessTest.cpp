// One level from the first load to driving, run as the real program with scripted input.
#include <gtest/gtest.h>

#include <climits>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameRun.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {


class GameplayHeadless : public testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("farelane-gameplay-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs with a fresh store (plus any --set) and reads back the trace.
    void Play(const json& input, double seconds, const std::string& extra = "",
              const std::string& env = "") {
        fs::path in = dir / "input.json";
        std::ofstream(in) << input.dump();
        fs::path trace = dir / "trace.jsonl";
        RunGame("--headless --seconds " + std::to_string(seconds) + " --prefs " + Prefs() + " --input " +
                    in.string() + " --trace " + trace.string() + " --trace-car " + extra,
                env);
        lines.clear();
        std::ifstream t(trace);
        std::string l;
        while (std::getline(t, l)) lines.push_back(json::parse(l));
    }
    std::vector<json> Kind(const std::string& kind) const {
        std::vector<json> out;
        for (const auto& l : lines)
            if (l["kind"] == kind) out.push_back(l);
        return out;
    }
    std::string Prefs() const { return (dir / "prefs.db").string(); }
    // The stored integer, read with the sqlite3 library as outside tools do; -999 when absent.
    // The stored integer, read as outside tools do; -999 when absent.
    int Stored(const std::string& key) const { return StoredInt(Prefs(), key).value_or(-999); }
    std::string CityName() const {
        std::string name;
        for (const auto& t : Kind("text"))
            if (t["object"] == "cityNameText") name = t["value"];
        return name;
    }

    fs::path dir;
    std::vector<json> lines;
};

const json kDown = {{"pointer", "down"}, {"x", 360}, {"y", 640}};
const json kUp = {{"pointer", "up"}, {"x", 360}, {"y", 640}};

json At(double t, json item) {
    item["t"] = t;
    return item;
}

TEST_F(GameplayHeadless, FirstLoadSeedsTheStore) {
    Play(json::array(), 0.5);
    EXPECT_EQ(Stored("Level"), 1);
    EXPECT_EQ(Stored("ChoosingCar"), 1);
    for (const char* key : {"IsGameStartedFirstTime", "PassengerNumb", "Money", "SumMoney", "Sound",
                            "Vibrate", "FullScreen"})
        EXPECT_EQ(Stored(key), 0) << key;
    auto states = Kind("state");
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0]["stateGame"], "START");
}

TEST_F(GameplayHeadless, TapIsBlockedFor08SecondsThenStartsPlay) {
    Play(json::array({At(0.5, {{"tap", "TapToStart"}}), At(1.0, kDown), At(1.1, kUp)}), 1.5);
    auto taps = Kind("tap");
    ASSERT_EQ(taps.size(), 2u);
    EXPECT_EQ(taps[0]["target"], "blocked");
    EXPECT_EQ(taps[1]["target"], "TapToStart");
    // Nothing of the start happened before the unblocked tap.
    for (const auto& l : lines)
        if (l["t"].get<double>() < 0.9) {
            EXPECT_NE(l["kind"], "screen") << l;
            EXPECT_FALSE(l["kind"] == "state" && l["stateGame"] == "PLAY") << l;
        }
    bool play = false, hidden = false, engine = false;
    for (const auto& l : lines) {
        if (l["t"].get<double>() < 0.9) continue;
        play |= l["kind"] == "state" && l["stateGame"] == "PLAY";
        hidden |= l["kind"] == "screen" && l["op"] == "hide" && l["name"] == "StartScreen";
        engine |= l["kind"] == "sound" && l["op"] == "play" && l["name"] == "engine";
    }
    EXPECT_TRUE(play);
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(engine);
}

TEST_F(GameplayHeadless, HeldCarSpeedsUpBrakesSkidsAndLapsTheRoute) {
    // Held from the tap for 9 s (through level 1's pickup, short of its drop-off), then released.
    Play(json::array({At(1.0, kDown), At(10.0, kUp)}), 12);
    auto car = Kind("car");
    ASSERT_FALSE(car.empty());
    size_t first = 0;
    while (first < car.size() && car[first]["realSpeed"].get<float>() == 0) ++first;
    ASSERT_LT(first + 26, car.size());
    EXPECT_FLOAT_EQ(car[first]["realSpeed"].get<float>(), 0.28f);
    EXPECT_LT(car[first + 25]["realSpeed"].get<float>(), 7.5f);
    EXPECT_FLOAT_EQ(car[first + 26]["realSpeed"].get<float>(), 7.5f);  // the 27th step

    // Path changes: each one restarts at 0 on the next path, the last goes back to 0.
    std::vector<int> paths = {0};
    size_t released = 0;
    for (size_t i = first; i < car.size(); ++i) {
        int p = car[i]["iPath"];
        if (p != paths.back()) {
            EXPECT_EQ(car[i]["distance"].get<float>(), 0.0f) << "step " << car[i]["step"];
            paths.push_back(p);
        }
        // The release at 10 s; the stations on the way hold the car at a crawl too.
        if (!released && car[i]["targetSpeed"].get<float>() == 0.7f &&
            car[i]["t"].get<double>() >= 10.0)
            released = i;
    }
    ASSERT_GE(paths.size(), 4u);
    for (size_t i = 1; i < paths.size(); ++i) EXPECT_EQ(paths[i], paths[i - 1] + 1);

    ASSERT_GT(released, 0u);
    ASSERT_LT(released + 25, car.size());
    EXPECT_FLOAT_EQ(car[released - 1]["realSpeed"].get<float>(), 7.5f);
    int skid = 0;
    for (size_t i = released; i < released + 25; ++i) skid += car[i]["skid"].get<bool>();
    EXPECT_EQ(skid, 12);
    for (size_t i = released; i < released + 12; ++i) EXPECT_TRUE(car[i]["skid"].get<bool>());
    EXPECT_GT(car[released + 23]["realSpeed"].get<float>(), 0.7f);
    EXPECT_FLOAT_EQ(car[released + 24]["realSpeed"].get<float>(), 0.7f);  // after 25 steps
}

TEST_F(GameplayHeadless, HoldingBeforeTheTapDoesNotMoveTheCar) {
    // The space bar holds like a finger but never reaches the tap area.
    Play(json::array({At(0.9, {{"hold", true}})}), 2.0);
    for (const auto& c : Kind("car")) {
        EXPECT_EQ(c["realSpeed"].get<float>(), 0.0f);
        EXPECT_EQ(c["x"].get<float>(), 0.0f);
    }
}

TEST_F(GameplayHeadless, FirstStartTakesTheLanguageFromTheDevice) {
    struct Case {
        const char* env;
        const char* set;
        int code;
        const char* city;
    } cases[] = {
        {"FARELANE_LANGUAGE=vi", "", 1, "HUẾ"},
        {"FARELANE_LANGUAGE=fr", "", 0, "LONDON"},
        {"", "", 0, "LONDON"},
        // Later starts ignore the device; any stored code but 1 is English.
        {"FARELANE_LANGUAGE=vi", "--set isFirstStart=1 --set languageCode=2", 2, "LONDON"},
        {"", "--set isFirstStart=1 --set languageCode=1", 1, "HUẾ"},
    };
    for (const Case& c : cases) {
        fs::remove(Prefs());
        Play(json::array(), 0.2, c.set, c.env);
        EXPECT_EQ(Stored("isFirstStart"), 1) << c.env << " " << c.set;
        EXPECT_EQ(Stored("languageCode"), c.code) << c.env << " " << c.set;
        // With no stored language choice the city is written after the language is applied.
        EXPECT_EQ(CityName(), c.city) << c.env << " " << c.set;
    }
}

// Past the last level the store is brought back to it, below 0 to level 1; a stored 0 is kept
// (entry 0 of the level list, as authored) and its city panel keeps what the scene says.
TEST_F(GameplayHeadless, StoredLevelPastTheLastIsBroughtBackAndBelowZeroPlaysLevelOne) {
    struct Case {
        int stored, played;
        bool cityWritten;
        const char* log;
    } cases[] = {
        {0, 0, false, ""},
        {-2, 1, true, "Stored \"Level\" is -2; set to 1"},
        {INT_MIN, 1, true, "Stored \"Level\" is -2147483648; set to 1"},
        {51, 50, true, "Stored level 51 is out of range; playing level 50"},
        {99, 50, true, "Stored level 99 is out of range; playing level 50"},
        {50, 50, true, ""},
    };
    for (const Case& c : cases) {
        fs::remove(Prefs());
        Play(json::array(), 0.2,
             "--set IsGameStartedFirstTime=0 --set Level=" + std::to_string(c.stored));
        EXPECT_EQ(Stored("Level"), c.played) << c.stored;
        bool logged = false;
        for (const auto& l : Kind("log")) logged |= l["text"] == c.log;
        EXPECT_EQ(logged, c.played != c.stored) << c.log;
        int levelWrites = 0, cityTexts = 0;
        bool loaded = false;  // the --set writes come before the scene
        for (const auto& l : lines) {
            loaded |= l["kind"] == "scene";
            levelWrites += loaded && l["kind"] == "prefs" && l.value("key", "") == "Level";
        }
        for (const auto& t : Kind("text"))
            for (const char* o : {"cityNameText", "cityLevelText", "nextCityText"})
                cityTexts += t["object"] == o;
        EXPECT_EQ(levelWrites, c.played != c.stored ? 1 : 0) << c.stored;
        EXPECT_EQ(cityTexts > 0, c.cityWritten) << c.stored;
    }
}

// The stored switches are applied at the load without being written again (each write is a
// commit to disk).
TEST_F(GameplayHeadless, StoredSettingsAreAppliedWithoutAWrite) {
    Play(json::array(), 0.5,
         "--set IsGameStartedFirstTime=0 --set isFirstStart=1 --set Sound=1 --set Vibrate=1");
    bool loaded = false, muted = false;
    int writes = 0;
    for (const auto& l : lines) {
        loaded |= l["kind"] == "scene";
        if (!loaded) continue;  // the --set writes come before the scene
        std::string key = l.value("key", "");
        writes += l["kind"] == "prefs" && (key == "Sound" || key == "Vibrate");
        muted |= l["kind"] == "sound" && l["op"] == "mute";
    }
    EXPECT_TRUE(loaded);
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(muted);  // applied all the same
    EXPECT_EQ(Stored("Sound"), 1);
    EXPECT_EQ(Stored("Vibrate"), 1);
}

TEST_F(GameplayHeadless, Level1IsLondonWithTheNextCityAtSix) {
    Play(json::array(), 0.2);
    std::string level;
    for (const auto& t : Kind("text"))
        if (t["object"] == "cityLevelText") level = t["value"];
    EXPECT_EQ(CityName(), "LONDON");
    EXPECT_EQ(level, "6");
}

}  // namespace
