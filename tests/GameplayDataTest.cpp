// The player data store, the speed rule and the level tables.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "TestRun.h"
#include "engine/loop/Engine.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/PrefStore.h"
#include "gameplay/GameData.h"
#include "gameplay/LevelController.h"
#include "gameplay/_SpeedControll.h"
#include "toolkit/_Color.h"

namespace {

// Checks the rules behind the player's stored progress, the car's speed and the level lookups,
// with no real scene content loaded. The fixture adds a GameData component to a bare scene and
// then compares what its methods did with what the key store holds, so most checks read the store
// directly instead of trusting the getters. The speed and level tests need no engine: they call
// static functions over tables of cases. A test that needs special store contents writes them
// before Load, because seeding happens while the component is being added.
class GameDataTest : public testing::Test {
  protected:
    // Each call makes another object named GameData, so a second call in one test is how a
    // duplicate arises. No frame is run here; the seeded keys can already be read when this
    // returns.
    GameData* Load() { return engine.scene().CreateObject("GameData")->AddComponent<GameData>(); }

    // Must stay the first member: the two references below are initialised from it, in declaration
    // order.
    TestRun run;
    Engine& engine = run.engine();
    PrefStore& store = run.store();
};

TEST_F(GameDataTest, FirstLoadSeedsTheNineKeys) {
    Load();
    EXPECT_EQ(store.GetInt("Level", -1), 1);
    EXPECT_EQ(store.GetInt("ChoosingCar", -1), 1);
    for (const char* key : {"IsGameStartedFirstTime", "PassengerNumb", "Money", "SumMoney", "Sound",
                            "Vibrate", "FullScreen"}) {
        EXPECT_TRUE(store.HasKey(key)) << key;
        EXPECT_EQ(store.GetInt(key, -1), 0) << key;
    }
}

TEST_F(GameDataTest, DuplicateDestroysItselfButStillSeedsAWipedStore) {
    GameData* first = Load();
    // Lets the first component settle as the instance before a rival appears.
    engine.Frame(1.0 / 60);
    store.SetInt("Level", 7);
    // Wiping removes the first-start flag as well, which is what lets the copy seed again. Level
    // comes back as 1 and not as the 7 written just before.
    store.DeleteAll();
    GameData* copy = Load();
    engine.Frame(1.0 / 60);
    EXPECT_EQ(GameData::instance.get(), first);
    // The copy's object has left the scene by now, so only its address is compared; do not read
    // through it here.
    EXPECT_NE(copy, first);
    EXPECT_EQ(engine.scene().objectCount(), 1u);
    EXPECT_EQ(store.GetInt("Level", -1), 1);  // the copy re-seeded before it went
}

TEST_F(GameDataTest, SeedingLeavesAnExistingStoreAloneButAMissingLevelPlaysLevelOne) {
    // Any stored value marks the store as already started, here 5. Seeding then adds none of its
    // keys, which the missing PassengerNumb shows.
    store.SetInt("IsGameStartedFirstTime", 5);
    store.SetInt("Money", 300);
    GameData* data = Load();
    EXPECT_FALSE(store.HasKey("PassengerNumb"));
    EXPECT_EQ(data->GetMoney(), 300);
    EXPECT_EQ(store.GetInt("Level", -1), 1);  // missing or unreadable: level 1, stored so
    // 300 - 1000 = -700: spending is not stopped at zero, so a caller has to check the balance
    // first.
    data->MinusMoney(1000);
    EXPECT_EQ(data->GetMoney(), -700);
}

// Zero meaning on fits the seeding: a new store holds 0 for both switches and so starts with sound
// and vibration enabled.
TEST_F(GameDataTest, SwitchesStoreZeroForOn) {
    GameData* data = Load();
    data->MusicOff();
    data->VibrateOff();
    EXPECT_EQ(store.GetInt("Sound"), 1);
    EXPECT_EQ(store.GetInt("Vibrate"), 1);
    data->MusicOn();
    data->VibrateOn();
    EXPECT_EQ(data->GetMusic(), 0);
    EXPECT_EQ(data->GetVibrate(), 0);
}

TEST_F(GameDataTest, DoubleRewardPaysTheLevelsEarningsOnceMore) {
    GameData* data = Load();
    data->PlusMoney(500);
    // Records the level's earnings under their own key without paying them out. If it also raised
    // Money, the total below would be 620.
    data->SumMoneyLevel(60);
    // Adds its argument to the balance and does not multiply it: 500 + 60 = 560.
    data->DoubleMoney(data->GetMoneyLevel());
    EXPECT_EQ(data->GetMoney(), 560);
}

// Money and counters saturate instead of wrapping (a wrapped balance would also be undefined
// behaviour): additions stop at the largest int, subtractions at the smallest.
TEST_F(GameDataTest, MoneySaturatesAtTheIntLimits) {
    enum Op { Plus, Minus, Double, Sum, PlusLevel };
    struct Case {
        int start;
        Op op;
        // The cases sit on both sides of each limit. INT_MAX - 1001 plus 1000 gives INT_MAX - 1
        // and must stay exact, while INT_MAX - 647 plus 1000 would pass the limit by 353 and stops
        // at it. Negative amounts reverse the direction, so an addition can also hit the lower
        // limit.
        int amount, expected;
    } cases[] = {
        {INT_MAX - 647, Plus, 1000, INT_MAX},
        {INT_MAX, Plus, 1, INT_MAX},
        {INT_MAX, Plus, INT_MAX, INT_MAX},
        {INT_MAX - 1000, Plus, 1000, INT_MAX},
        {INT_MAX - 1001, Plus, 1000, INT_MAX - 1},
        {300, Minus, 1000, -700},
        {INT_MIN + 5, Minus, 10, INT_MIN},
        {0, Minus, INT_MIN, INT_MAX},  // minus the smallest int is past the largest
        {-5, Plus, INT_MIN, INT_MIN},
        {INT_MIN, Minus, 1, INT_MIN},
        {INT_MAX - 10, Double, 44, INT_MAX},
        {INT_MAX - 10, Sum, 44, INT_MAX},
        {INT_MAX, PlusLevel, 1, INT_MAX},
    };
    GameData* data = Load();
    for (const Case& c : cases) {
        // Sum and PlusLevel work on keys of their own; the other three operations share Money. A
        // new operation needs its key here and a branch in the switch below.
        const char* key = c.op == Sum ? "SumMoney" : c.op == PlusLevel ? "Level" : "Money";
        // Written straight to the store after Load, so the test also relies on GameData reading
        // the current stored value at each call.
        store.SetInt(key, c.start);
        switch (c.op) {
            case Plus:
                data->PlusMoney(c.amount);
                break;
            case Minus:
                data->MinusMoney(c.amount);
                break;
            case Double:
                data->DoubleMoney(c.amount);
                break;
            case Sum:
                data->SumMoneyLevel(c.amount);
                break;
            case PlusLevel:
                data->PlusLevel(c.amount);
                break;
        }
        EXPECT_EQ(store.GetInt(key), c.expected) << c.start << " op " << c.op << " " << c.amount;
    }
}

// The keys the screens own and the run summary's reads, under their stored names.
TEST_F(GameDataTest, TheScreensKeysAndTheSummaryGoThroughGameData) {
    GameData* data = Load();
    EXPECT_EQ(data->GetIsFirstStart(), 0);
    // One call stores both the first-start mark and the language code.
    data->SetFirstStartLanguage(1);
    EXPECT_EQ(store.GetInt("isFirstStart"), 1);
    EXPECT_EQ(store.GetInt("languageCode"), 1);
    EXPECT_EQ(data->GetLanguageCode(), 1);
    data->SetLanguageCode(0);
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(store.GetInt("languageCode", -1), 0);
    store.SetInt("Level", 4);
    store.SetInt("Money", 1234);
    EXPECT_EQ(GameData::StoredLevel(), 4);
    EXPECT_EQ(GameData::StoredMoney(), 1234);
    data->DeleteAll();
    EXPECT_FALSE(store.HasKey("Level"));
    // Static, so it can refill a wiped store without a new component.
    GameData::SeedFirstStart();
    EXPECT_EQ(store.GetInt("Level"), 1);
}

TEST_F(GameDataTest, RandomPassengerStaysBelowTen) {
    GameData* data = Load();
    std::set<int> seen;
    // With ten equally likely values, 400 draws miss a given one with a chance of about 0.9^400,
    // or 5e-19, so the test does not fail by bad luck. The set is sorted, so its ends are the
    // smallest and largest draws.
    for (int i = 0; i < 400; ++i) {
        data->RandomPassengerNumb();
        seen.insert(data->GetPassengerNumb());
    }
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 9);
}

TEST(SpeedControll, FollowsByAStepWithoutOvershoot) {
    struct Case {
        float target, current, speed, expected;
    } cases[] = {
        {7.5f, 0.0f, 0.28f, 0.28f}, {7.5f, 7.28f, 0.28f, 7.5f}, {0.7f, 7.5f, 0.28f, 7.22f},
        {0.7f, 0.84f, 0.28f, 0.7f}, {0.7f, 0.7f, 0.28f, 0.7f},
    };
    for (const Case& c : cases) {
        float v = c.current;
        // Changes v in place by at most speed, stopping at the target: 7.28 + 0.28 would be 7.56
        // and becomes 7.5, and 0.84 - 0.28 would be 0.56 and becomes 0.7.
        _SpeedControll::FloatFollow(c.target, v, c.speed);
        EXPECT_FLOAT_EQ(v, c.expected) << c.current << " -> " << c.target;
    }
}

TEST(SpeedControll, RestToCruiseTakes27StepsAndBrakingSkidsFor12) {
    float v = 0;
    int steps = 0;
    // The exact float comparison ends only because the last step lands on the target itself. 26
    // steps reach about 7.28 and the 27th is cut to 7.5.
    while (v != 7.5f) {
        _SpeedControll::FloatFollow(7.5f, v, 0.28f);
        ++steps;
    }
    EXPECT_EQ(steps, 27);
    int skid = 0;
    steps = 0;
    while (v != 0.7f) {
        _SpeedControll::FloatFollow(0.7f, v, 0.28f);
        ++steps;
        // Counted after the step: 12 steps down from 7.5 leave about 4.14, the 13th about 3.86.
        // The whole way is 6.8 / 0.28 = 24.3, hence 25 steps.
        if (v > 4.0f) ++skid;
    }
    EXPECT_EQ(skid, 12);
    EXPECT_EQ(steps, 25);
}

TEST(LevelTables, ProgressBarLayoutByLevel) {
    // Together with level 1, the three lists name each level from 1 to 48 exactly once; moving a
    // level means taking it out of one list and adding it to another.
    const std::vector<int> layout1 = {2, 3, 4, 6, 7, 16, 19, 20};
    const std::vector<int> layout2 = {5,  8,  9,  10, 12, 13, 14, 17, 18, 21, 22,
                                      23, 26, 27, 29, 30, 31, 35, 36, 37, 39, 40};
    const std::vector<int> layout3 = {11, 15, 24, 25, 28, 32, 33, 34, 38,
                                      41, 42, 43, 44, 45, 46, 47, 48};
    EXPECT_EQ(LevelController::ProgressBarIndex(1), 0);
    for (int l : layout1) EXPECT_EQ(LevelController::ProgressBarIndex(l), 1) << l;
    for (int l : layout2) EXPECT_EQ(LevelController::ProgressBarIndex(l), 2) << l;
    for (int l : layout3) EXPECT_EQ(LevelController::ProgressBarIndex(l), 3) << l;
    for (int l : {49, 50, 1000}) EXPECT_EQ(LevelController::ProgressBarIndex(l), 4) << l;
    for (int l : {0, -3}) EXPECT_EQ(LevelController::ProgressBarIndex(l), -1) << l;
}

TEST(LevelTables, CityByLevel) {
    struct Case {
        int level;
        const char* english;
        const char* vietnamese;
        // First level of the following city. Cities change every five levels, so levels 11 to 15
        // give 16; the last city starts at 46, has no end and gives 0.
        int next;
    } cases[] = {
        {1, "LONDON", "HUẾ", 6},           {5, "LONDON", "HUẾ", 6},
        {6, "LOS ANGELES", "SÀI GÒN", 11}, {15, "TOKYO", "HÀ NỘI", 16},
        {16, "SYDNEY", "HẢI PHÒNG", 21},   {21, "NEW YORK", "CẦN THƠ", 26},
        {30, "BANGKOK", "ĐÀ NẴNG", 31},    {31, "MADRID", "PHÚ QUỐC", 36},
        {40, "DUBAI", "NHA TRANG", 41},    {45, "SAI GON", "VŨNG TÀU", 46},
        {46, "MILAN", "ĐÀ LẠT", 0},        {999, "MILAN", "ĐÀ LẠT", 0},
    };
    for (const Case& c : cases) {
        const auto* city = LevelController::CityForLevel(c.level);
        // Fatal on purpose, since the next lines read through the pointer.
        ASSERT_NE(city, nullptr) << c.level;
        EXPECT_STREQ(city->englishName, c.english) << c.level;
        EXPECT_STREQ(city->vietnameseName, c.vietnamese) << c.level;
        EXPECT_EQ(city->nextCityLevel, c.next) << c.level;
    }
    EXPECT_EQ(LevelController::CityForLevel(0), nullptr);
}

TEST(LevelTables, CityPanelColours) {
    struct Case {
        int level;
        bool tinted;
        Color color;
    } cases[] = {
        {1, false, {}},
        {10, false, {}},
        {11, true, _Color::brown},
        {20, true, {0.375f, 0.1875f, 0, 1}},
        {25, true, {0.5f, 0, 0.25f, 1}},
        {35, true, {0, 0.5f, 0.5f, 1}},
        {45, true, {0.5f, 0, 0.5f, 1}},
        {46, true, {1, 0.5f, 0, 1}},
    };
    for (const Case& c : cases) {
        const auto* city = LevelController::CityForLevel(c.level);
        EXPECT_EQ(city->tinted, c.tinted) << c.level;
        if (c.tinted) {
            // Compared only for tinted cities; an untinted entry's colour is left open.
            EXPECT_EQ(city->panelColor, c.color) << c.level;
        }
    }
}

TEST(LevelTables, StoredLevelIsKeptAtOrBelowTheLast) {
    struct Case {
        // The highest playable level is count - 1, so 6 of 6 gives 5 and 3 of 2 gives 1. Zero and
        // negative values pass through unchanged, so the caller must deal with them.
        int stored, count, expected;
    } cases[] = {{1, 6, 1}, {5, 6, 5}, {0, 6, 0}, {-4, 6, -4}, {6, 6, 5}, {99, 6, 5}, {3, 2, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(LevelController::PlayableLevel(c.stored, c.count), c.expected)
            << c.stored << " of " << c.count;
}

}  // namespace
