// Stored values that no play makes (a store edited by hand, another build's): the game starts,
// plays, stores a value it can play and says so in the log.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "GameRun.h"
#include "TestRun.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/PrefStore.h"
#include "menus/ListCar.h"

namespace fs = std::filesystem;

namespace {

// What one run of the game leaves to check: its exit status, its output parsed as JSON, and its
// error text, in which the tests look for log lines.
struct StoreRun {
    int status = -1;
    nlohmann::json summary;
    std::string err;
};

// Parsing has exceptions turned off, so output that is not JSON gives a discarded value instead of
// throwing, and the caller can still check the status and print err.
StoreRun Farelane(const std::string& args) {
    GameRun run = RunGame(args);
    return {run.status, nlohmann::json::parse(run.out, nullptr, false), run.err};
}

// Reads the first column of the first row as text through a connection of its own. "(none)" means
// the statement did not prepare or gave no row, and "NULL" that the column was null, so neither
// passes for a stored number.
std::string Query(const fs::path& db, const std::string& sql) {
    sqlite3* h = nullptr;
    sqlite3_open(db.c_str(), &h);
    sqlite3_stmt* st = nullptr;
    std::string v = "(none)";
    if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        // A null column gives a null pointer, from which no std::string may be built. The text is
        // copied here because SQLite's pointer dies with the statement.
        v = t ? reinterpret_cast<const char*>(t) : "NULL";
    }
    // Finalized before the close, since sqlite3_close refuses while a statement is open. After a
    // failed prepare st is null, which finalize accepts.
    sqlite3_finalize(st);
    sqlite3_close(h);
    return v;
}

class StoredValues : public testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        dir = fs::temp_directory_path() / ("farelane-values-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // A store that has had its first start, with one row as given (kind, SQL value).
    fs::path StoreWith(const std::string& key, const std::string& kind, const std::string& value) {
        fs::path db = dir / "prefs.db";
        // One test calls this many times on the same path, and CREATE TABLE would fail on the
        // table of the case before.
        fs::remove(db);
        sqlite3* h = nullptr;
        sqlite3_open(db.c_str(), &h);
        // The value goes in as bare SQL, so the case picks its storage class: 3.7 is a real, 'abc'
        // a text, x'00ff' a blob. The value column declares no type, so SQLite converts none of
        // them. As key is the primary key, the last insert replaces the default row: Level 2
        // becomes, say, Level -5.
        std::string sql =
            "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL CHECK (kind IN "
            "('int','string')), value NOT NULL);"
            "INSERT INTO prefs VALUES('IsGameStartedFirstTime','int',0),('Level','int',2),"
            "('Money','int',40),('PassengerNumb','int',3),('ChoosingCar','int',1);"
            "INSERT OR REPLACE INTO prefs VALUES('" +
            key + "','" + kind + "'," + value + ");";
        EXPECT_EQ(sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(h);
        return db;
    }
    fs::path dir;
};

// Each case is a whole run on a fresh store, checked in the row left behind, the log and the
// summary. The limits are those of a 32-bit int: -2147483648 is still read and then corrected,
// while 1099511627776 (2 to the 40th) counts as unreadable.
TEST_F(StoredValues, EachBadValueStartsThePlayOnAValueTheGameCanPlay) {
    struct Case {
        const char* key;
        const char* kind;
        const char* value;
        const char* stored;  // what the store holds after the start
        const char* log;     // "" for none
    } cases[] = {
        {"Level", "int", "0", "0", ""},  // entry 0 of the level list, as authored
        {"Level", "int", "-5", "1", R"(Stored "Level" is -5; set to 1)"},
        {"Level", "int", "-2147483648", "1", R"(Stored "Level" is -2147483648; set to 1)"},
        {"Level", "int", "1099511627776", "1", R"(Stored "Level" cannot be read; set to 1)"},
        {"Level", "int", "3.7", "1", R"(Stored "Level" cannot be read; set to 1)"},
        {"Level", "string", "'abc'", "1", R"(Stored "Level" cannot be read; set to 1)"},
        {"Level", "int", "x'00ff'", "1", R"(Stored "Level" cannot be read; set to 1)"},
        {"Level", "int", "99", "50", "Stored level 99 is out of range; playing level 50"},
        {"ChoosingCar", "int", "12", "1", R"(Stored "ChoosingCar" is 12, not a car; set to 1)"},
        {"ChoosingCar", "int", "-1", "1", R"(Stored "ChoosingCar" is -1, not a car; set to 1)"},
        {"PassengerNumb", "int", "10", "0", R"(Stored "PassengerNumb" is 10; set to 0)"},
        {"PassengerNumb", "int", "-3", "0", R"(Stored "PassengerNumb" is -3; set to 0)"},
        {"Money", "int", "-50", "0", R"(Stored "Money" is -50; set to 0)"},
        {"Money", "int", "-2147483648", "0", R"(Stored "Money" is -2147483648; set to 0)"},
        {"Money", "int", "2147483647", "2147483647", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        fs::path db = StoreWith(c.key, c.kind, c.value);
        StoreRun r = Farelane("--headless --frames 30 --prefs " + db.string());
        // Ends the whole test, not just this case: after a failed run the row and the summary
        // would say nothing useful.
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Query(db, std::string("SELECT value FROM prefs WHERE key = '") + c.key + "'"),
                  c.stored);
        if (std::string(c.log).empty()) {
            // Every message in the table starts with this word, so its absence shows that nothing
            // was corrected.
            EXPECT_EQ(r.err.find("Stored "), std::string::npos) << r.err;
        } else {
            EXPECT_NE(r.err.find(c.log), std::string::npos) << r.err;
        }
        // A JSON number dumps as its digits and compares directly with the column's text; a
        // missing key dumps as null and fails.
        if (std::string(c.key) == "Level")
            EXPECT_EQ(r.summary["level"].dump(), c.stored) << "the run plays what is stored";
        if (std::string(c.key) == "Money")
            EXPECT_EQ(r.summary["money"].dump(), c.stored) << "the run shows what is stored";
    }
}

// The unlocked cars: a text that is no record is kept aside; numbers that are no lockable car
// or repeat one are dropped, the text as it was kept aside too.
TEST(StoredCars, ReadStoredKeepsOnlyLockableCarsOnce) {
    struct Case {
        const char* text;
        std::vector<int> cars;
        const char* stored;  // ADD_CAR afterwards ("" for none)
        bool backedUp;
    } cases[] = {
        {R"({"listCarJson":[4,7]})", {4, 7}, R"({"listCarJson":[4,7]})", false},
        {"not json", {}, "", true},
        {R"({"listCarJson":"4"})", {}, "", true},
        {R"({"listCarJson":[1,4,12,-3,0]})", {4}, R"({"listCarJson":[4]})", true},
        {R"({"listCarJson":[4,4,9,4]})", {4, 9}, R"({"listCarJson":[4,9]})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new run per case brings an empty in-memory store, so a backup written by one case
        // cannot show up in the next.
        TestRun run;
        PrefStore& store = run.store();
        store.SetString(ListCar::ADD_CAR, c.text);
        // Comes before the store is looked at, because the read itself does the repair. Cars keep
        // the order of their first appearance: 4,4,9,4 gives 4,9.
        EXPECT_EQ(ListCar::ReadStored().listCarJson, c.cars);
        EXPECT_EQ(store.GetString(ListCar::ADD_CAR), c.stored);
        // A record that needed no change must leave no backup either.
        EXPECT_EQ(store.GetString(ListCar::ADD_CAR_BACKUP), c.backedUp ? c.text : "");
    }
}

}  // namespace
