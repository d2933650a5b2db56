/*
 * Checks PrefStore through its own calls and, independently, through the rows and bytes it leaves
 * on disk. Many tests write through one store, close it, and read back through a new store or a
 * raw SQLite connection, so that a value held only in memory cannot pass. The damage tests spoil a
 * file first and then compare it with the copy moved aside. The kill tests write from a forked
 * child that leaves through _exit, and the parent judges what the file kept. Fixture tests get a
 * folder of their own and gather the log lines of the stores they open.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/store/PrefStore.h"

namespace fs = std::filesystem;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// A second connection to the store file, straight through the sqlite3 C API, as tools use it.
class RawDb {
  public:
    explicit RawDb(const std::string& path) {
        // Creating is allowed because several tests build their starting file through this class.
        // A failed open is noted without stopping the test, as GoogleTest's fatal checks return
        // from the function and cannot be used in a constructor.
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << path;
        }
    }
    ~RawDb() { sqlite3_close_v2(db_); }
    int Exec(const std::string& sql) {
        return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    }
    Rows Query(const std::string& sql) {
        Rows rows;
        sqlite3_stmt* st = nullptr;
        // Only the first statement of the string is compiled. If that fails, st stays null, the
        // test is marked as failed and the caller gets no rows.
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db_);
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const unsigned char* t = sqlite3_column_text(st, i);
                row.push_back(t ? reinterpret_cast<const char*>(t) : "NULL");
            }
            rows.push_back(row);
        }
        sqlite3_finalize(st);
        return rows;
    }

  private:
    sqlite3* db_ = nullptr;
};

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

class PrefStoreTest : public testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps parallel runs apart, the test name the tests of one run. A
        // parameterized test's name contains a slash, as before Garbage, which makes dir_ a nested
        // folder; create_directories makes the parents too.
        dir_ = fs::temp_directory_path() /
               ("farelane-prefs-" + std::to_string(getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "prefs.db").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Opens a store at path_ and collects its log lines.
    void OpenStore(PrefStore& store) {
        // The logger goes in before Open, since Open itself reports moved files and ignored rows.
        // A failing ASSERT leaves only this helper, not the test that called it. log_ is not
        // cleared, so it counts lines over all the stores of one test.
        store.SetLogger([this](const std::string& line) { log_.push_back(line); });
        std::string error;
        ASSERT_TRUE(store.Open(path_, &error)) << error;
    }

    fs::path dir_;
    std::string path_;
    std::vector<std::string> log_;
};

TEST_F(PrefStoreTest, ValuesSurviveCloseAndReopen) {
    // The defaults passed on reading, 12345 and "default", equal none of the stored values, so a
    // lost key shows as a wrong value. This matters for Money=0 and the empty string, which a
    // missing key would also give if no default were passed.
    const std::pair<const char*, int32_t> ints[] = {
        {"Level", 1}, {"Money", 0}, {"Debt", -1}, {"Min", INT32_MIN}, {"Max", INT32_MAX}};
    const std::pair<const char*, std::string> strings[] = {
        {"City", "ĐÀ NẴNG"},
        {"Empty", ""},
        {"ADD_CAR", R"({"listCarJson":[4,7]})"},
        {"Quotes", "it's \"quoted\"\nand\ttabbed"},
        {"Long", std::string(5000, 'x')},
    };
    {
        PrefStore store;
        OpenStore(store);
        for (auto& [k, v] : ints) store.SetInt(k, v);
        for (auto& [k, v] : strings) store.SetString(k, v);
        store.SetInt("Changed", 5);
        store.SetString("Changed", "now text");  // a key may change kind
    }
    PrefStore store;
    OpenStore(store);
    for (auto& [k, v] : ints) EXPECT_EQ(store.GetInt(k, 12345), v) << k;
    for (auto& [k, v] : strings) EXPECT_EQ(store.GetString(k, "default"), v) << k;
    EXPECT_EQ(store.GetString("Changed"), "now text");
    EXPECT_EQ(store.GetInt("Changed", 7), 7);
    EXPECT_TRUE(log_.empty());
    EXPECT_TRUE(store.movedAsidePath().empty());
}

TEST_F(PrefStoreTest, DefaultsForMissingKeysAndForTheOtherKind) {
    // A read does not convert between kinds: Money=50 asked for as a string gives the caller's
    // default, not "50". HasKey answers for the name whatever its kind.
    PrefStore store;
    OpenStore(store);
    store.SetInt("Money", 50);
    store.SetString("Name", "Taxi");
    EXPECT_EQ(store.GetInt("Missing"), 0);
    EXPECT_EQ(store.GetInt("Missing", -3), -3);
    EXPECT_EQ(store.GetString("Missing"), "");
    EXPECT_EQ(store.GetString("Missing", "dflt"), "dflt");
    EXPECT_EQ(store.GetString("Money", "dflt"), "dflt");  // stored as int
    EXPECT_EQ(store.GetInt("Name", 9), 9);                // stored as string
    EXPECT_EQ(store.GetInt("money", 1), 1);               // keys are case-sensitive
    EXPECT_FALSE(store.HasKey("money"));
    EXPECT_TRUE(store.HasKey("Money"));
    EXPECT_TRUE(store.HasKey("Name"));
}

TEST_F(PrefStoreTest, DeleteKeyAndDeleteAllArePersisted) {
    {
        PrefStore store;
        OpenStore(store);
        store.SetInt("Money", 5);
        store.SetInt("Level", 3);
        store.SetString("City", "HUẾ");
        store.DeleteKey("Level");
        EXPECT_FALSE(store.HasKey("Level"));
    }
    {
        PrefStore store;
        OpenStore(store);
        EXPECT_FALSE(store.HasKey("Level"));
        EXPECT_EQ(store.GetInt("Money"), 5);
        // The wipe and the write after it have to reach the file in this order; reversed, the new
        // key would be gone too and the raw query below would find no rows.
        store.DeleteAll();
        EXPECT_FALSE(store.HasKey("Money"));
        EXPECT_FALSE(store.HasKey("City"));
        store.SetInt("IsGameStartedFirstTime", 0);  // the store works on after a wipe
    }
    RawDb raw(path_);
    EXPECT_EQ(raw.Query("SELECT key FROM prefs"), Rows{{"IsGameStartedFirstTime"}});
}

TEST_F(PrefStoreTest, FileHasTheSharedSchemaAndKinds) {
    {
        PrefStore store;
        OpenStore(store);
        store.SetInt("Money", -250);
        store.SetString("City", "ĐÀ NẴNG");
    }
    RawDb raw(path_);
    // The value column has no declared type, so its type reads as empty. SQLite then converts
    // nothing on storing: -250 stays an integer and the city stays text. The name notnull is
    // quoted because it is also an SQL keyword.
    EXPECT_EQ(
        raw.Query("SELECT name, type, \"notnull\", pk FROM pragma_table_info('prefs')"),
        (Rows{{"key", "TEXT", "1", "1"}, {"kind", "TEXT", "1", "0"}, {"value", "", "1", "0"}}));
    EXPECT_EQ(raw.Query("SELECT key, kind, typeof(value), value FROM prefs ORDER BY key"),
              (Rows{{"City", "string", "text", "ĐÀ NẴNG"}, {"Money", "int", "integer", "-250"}}));
    EXPECT_EQ(raw.Query("PRAGMA journal_mode"), Rows{{"wal"}});
    // The kind column only takes the two kinds.
    EXPECT_NE(raw.Exec("INSERT INTO prefs VALUES('Speed', 'float', 1.5)"), SQLITE_OK);
}

TEST_F(PrefStoreTest, ANewFileWhoseLogNeverReachedTheDiskIsStillAStore) {
    PrefStore store;
    OpenStore(store);
    store.BeginStartUp();
    store.SetInt("Level", 1);
    store.EndStartUp();
    // What a power cut right after the set-up and the start's own writes leaves if the log never
    // reached the disk: the main file alone. The next start takes it for a new store, with
    // nothing moved aside, and keeps what it writes to it.
    const std::string copy = path_ + ".copy";
    // The store is still open, so its log has not been folded in yet, and copying the main file
    // alone leaves Level behind. The write-ahead setting is already in the copied header.
    fs::copy_file(path_, copy);
    {
        RawDb raw(copy);
        EXPECT_EQ(raw.Query("PRAGMA journal_mode"), Rows{{"wal"}});
    }
    PrefStore next;
    std::string error;
    ASSERT_TRUE(next.Open(copy, &error)) << error;
    EXPECT_TRUE(next.movedAsidePath().empty());
    EXPECT_FALSE(next.HasKey("Level"));
    next.SetInt("Money", 5);
    next.Close();
    RawDb raw(copy);
    EXPECT_EQ(raw.Query("SELECT key, value FROM prefs"), (Rows{{"Money", "5"}}));
}

TEST_F(PrefStoreTest, ReadsWhatToolsWroteAndIgnoresMistypedRows) {
    {
        RawDb raw(path_);
        // The untyped value column lets SQLite keep 'lots' under kind int, and 4294967296 is 2^32,
        // beyond the 2147483647 that an int32_t can hold. These two rows are skipped and counted
        // in one log line, while Level and City load as usual.
        ASSERT_EQ(raw.Exec("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL "
                           "CHECK (kind IN ('int','string')), value NOT NULL);"
                           "INSERT INTO prefs VALUES('Level', 'int', 7);"
                           "INSERT INTO prefs VALUES('City', 'string', 'HÀ NỘI');"
                           "INSERT INTO prefs VALUES('Money', 'int', 'lots');"
                           "INSERT INTO prefs VALUES('Huge', 'int', 4294967296);"),
                  SQLITE_OK);
    }
    PrefStore store;
    OpenStore(store);
    EXPECT_EQ(store.GetInt("Level"), 7);
    EXPECT_EQ(store.GetString("City"), "HÀ NỘI");
    EXPECT_FALSE(store.HasKey("Money"));
    EXPECT_FALSE(store.HasKey("Huge"));
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("ignored 2"), std::string::npos) << log_[0];
    EXPECT_TRUE(store.movedAsidePath().empty()) << "a mistyped row is not a damaged store";
}

struct DamageCase {
    const char* name;
    void (*make)(const std::string& path);
    bool withCompanions;
};

void MakeGarbage(const std::string& path) {
    std::string bytes;
    // The bytes start 11, 48, 85, whereas an SQLite file starts with the letter S, which is 83, so
    // the header cannot be taken for one.
    for (int i = 0; i < 3000; ++i) bytes += static_cast<char>((i * 37 + 11) % 251);
    WriteBytes(path, bytes);
}

void MakeTruncatedStore(const std::string& path) {
    {
        PrefStore store;
        std::string error;
        ASSERT_TRUE(store.Open(path, &error)) << error;
        // One batch commits 400 rows of 60 characters, 24000 bytes of values, so the file spans
        // several pages. Cutting it in half keeps the header but loses pages that the header
        // counts.
        store.BeginBatch();
        for (int i = 0; i < 400; ++i) {
            store.SetString("key" + std::to_string(i), std::string(60, 'a' + i % 26));
        }
        store.EndBatch();
    }
    // If a log still lay beside the file, part of the data would be in it, and halving the main
    // file would not give the intended damage.
    ASSERT_FALSE(fs::exists(path + "-wal")) << "closing should have folded the log in";
    fs::resize_file(path, fs::file_size(path) / 2);
}

void MakeOtherDatabase(const std::string& path) {
    RawDb raw(path);
    ASSERT_EQ(raw.Exec("CREATE TABLE scores(name TEXT, points INTEGER);"
                       "INSERT INTO scores VALUES('best', 900);"),
              SQLITE_OK);
}

void MakePrefsWithOtherColumns(const std::string& path) {
    RawDb raw(path);
    ASSERT_EQ(raw.Exec("CREATE TABLE prefs(name TEXT, amount INTEGER);"
                       "INSERT INTO prefs VALUES('Money', 3);"),
              SQLITE_OK);
}

void MakePrefsWithoutKey(const std::string& path) {
    // The column names are right and the row looks like a real one, but key is no primary key. The
    // test expects the file to be moved all the same, so matching names alone do not make a table
    // a store.
    RawDb raw(path);
    ASSERT_EQ(raw.Exec("CREATE TABLE prefs(key, kind, value); "
                       "INSERT INTO prefs VALUES('Money', 'int', 3);"),
              SQLITE_OK);
}

// PrefStoreTest already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class PrefStoreDamageTest : public PrefStoreTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(PrefStoreDamageTest, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
    const DamageCase& c = GetParam();
    c.make(path_);
    // An ASSERT inside a maker returns only from the maker, so the test has to stop itself here.
    if (HasFatalFailure()) return;
    if (c.withCompanions) {
        // The log and index belong to the old file and have to move with it, or the fresh store
        // would start next to a log that is not its own.
        WriteBytes(path_ + "-wal", "old log bytes");
        WriteBytes(path_ + "-shm", "old index bytes");
    }
    const std::string before = ReadBytes(path_);

    PrefStore store;
    OpenStore(store);

    const std::string moved = store.movedAsidePath();
    // The inner replace puts a backslash before each character of the path that has a meaning in a
    // regex, so prefs.db becomes prefs\.db. The rest must be the damaged suffix with eight digits,
    // a dash and six digits, and nothing after it, as regex_match needs the whole string to fit.
    EXPECT_TRUE(std::regex_match(
        moved,
        std::regex(std::regex_replace(path_, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                   R"(\.damaged-\d{8}-\d{6})")))
        << moved;
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find(path_), std::string::npos) << log_[0];
    EXPECT_NE(log_[0].find(moved), std::string::npos) << log_[0];
    ASSERT_TRUE(fs::exists(moved));
    const std::string after = ReadBytes(moved);
    EXPECT_TRUE(after == before) << "the damaged file must be kept as it was: " << before.size()
                                 << " bytes before, " << after.size() << " after";
    if (c.withCompanions) {
        EXPECT_TRUE(fs::exists(moved + "-wal"));
        EXPECT_TRUE(fs::exists(moved + "-shm"));
        EXPECT_EQ(ReadBytes(moved + "-wal"), "old log bytes");
    }

    // Two of the spoiled files hold a Money row with 3, so this also shows that nothing was
    // carried over from the old file.
    EXPECT_FALSE(store.HasKey("Money"));
    store.SetInt("Money", 42);
    store.Close();
    PrefStore again;
    OpenStore(again);
    EXPECT_EQ(again.GetInt("Money"), 42);
    EXPECT_EQ(log_.size(), 1u) << "the fresh store is not damaged";
}

INSTANTIATE_TEST_SUITE_P(
    Files, PrefStoreDamageTest,
    testing::Values(DamageCase{"Garbage", MakeGarbage, true},
                    DamageCase{"TruncatedStore", MakeTruncatedStore, false},
                    DamageCase{"OtherDatabase", MakeOtherDatabase, false},
                    DamageCase{"PrefsWithOtherColumns", MakePrefsWithOtherColumns, false},
                    DamageCase{"PrefsWithoutKey", MakePrefsWithoutKey, false}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST_F(PrefStoreTest, EmptyFilesAreTakenOverNotMoved) {
    struct Case {
        const char* name;
        void (*make)(const std::string&);
    };
    // Neither file has a table: the first has no bytes at all, the second is a valid database with
    // nothing in it. With no rows to keep, the store sets up its own table in place.
    const Case cases[] = {
        {"zero bytes", [](const std::string& p) { WriteBytes(p, ""); }},
        {"database without tables",
         [](const std::string& p) { RawDb(p).Exec("PRAGMA user_version = 3; VACUUM;"); }},
    };
    for (const Case& c : cases) {
        fs::remove(path_);
        c.make(path_);
        PrefStore store;
        OpenStore(store);
        EXPECT_TRUE(store.movedAsidePath().empty()) << c.name;
        store.SetInt("Level", 2);
        EXPECT_EQ(RawDb(path_).Query("SELECT value FROM prefs"), Rows{{"2"}}) << c.name;
    }
    EXPECT_TRUE(log_.empty());
}

TEST_F(PrefStoreTest, StoreLockedByAnotherProgramIsNotMistakenForDamage) {
    {
        RawDb setup(path_);
        setup.Exec(
            "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL CHECK "
            "(kind IN ('int','string')), value NOT NULL);"
            "INSERT INTO prefs VALUES('Money', 'int', 900);");
    }
    RawDb holder(path_);  // rollback journal: an exclusive lock keeps every reader out
    ASSERT_EQ(holder.Exec("BEGIN EXCLUSIVE; UPDATE prefs SET value = 901;"), SQLITE_OK);

    PrefStore store;
    // OpenStore is not used, as it asserts that Open succeeds. A busy file has to be reported as
    // such, since moving it aside would take it away from the program that is still writing to it.
    store.SetLogger([this](const std::string& line) { log_.push_back(line); });
    std::string error;
    EXPECT_FALSE(store.Open(path_, &error));
    EXPECT_NE(error.find("in use"), std::string::npos) << error;
    EXPECT_TRUE(store.movedAsidePath().empty());
    holder.Exec("ROLLBACK");
    EXPECT_EQ(RawDb(path_).Query("SELECT value FROM prefs"), Rows{{"900"}});
    for (const auto& entry : fs::directory_iterator(dir_)) {
        EXPECT_EQ(entry.path().string().find("damaged"), std::string::npos) << entry.path();
    }
}

TEST_F(PrefStoreTest, MissingFoldersAreCreated) {
    path_ = (dir_ / "a" / "b" / "prefs.db").string();
    PrefStore store;
    OpenStore(store);
    store.SetInt("Level", 4);
    EXPECT_TRUE(fs::exists(path_));
}

TEST_F(PrefStoreTest, UnusableLocationsGiveAClearError) {
    WriteBytes(dir_ / "file", "x");
    struct Case {
        std::string path;
        const char* says;
    };
    const Case cases[] = {
        {(dir_ / "file" / "prefs.db").string(), "Cannot create the folder"},
        {dir_.string(), "is a folder"},
        {"", "No path"},
    };
    // Each path fails for a different reason, and the error has to name that reason: a file where
    // a folder is needed, a folder where the file should be, and no path at all.
    for (const Case& c : cases) {
        PrefStore store;
        std::string error;
        EXPECT_FALSE(store.Open(c.path, &error)) << c.path;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_FALSE(store.isOpen());
    }
    EXPECT_EQ(ReadBytes(dir_ / "file"), "x");
}

TEST_F(PrefStoreTest, ReadOnlyFolderGivesAClearError) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes through file permissions";
    fs::path locked = dir_ / "locked";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    PrefStore store;
    std::string error;
    EXPECT_FALSE(store.Open((locked / "prefs.db").string(), &error));
    EXPECT_NE(error.find("writable"), std::string::npos) << error;
    // Write access is given back so that TearDown can clear the folder.
    fs::permissions(locked, fs::perms::owner_all);
}

TEST_F(PrefStoreTest, BatchIsCommittedTogether) {
    PrefStore store;
    OpenStore(store);
    store.SetInt("Money", 1000);
    // A separate connection sees only committed data, so it can tell a write held in the batch
    // from one in the file; the store's own GetInt could not.
    RawDb reader(path_);
    const std::string query = "SELECT key, value FROM prefs ORDER BY key";

    store.BeginBatch();
    store.SetInt("Money", 400);
    store.SetString("ADD_CAR", R"({"listCarJson":[4]})");
    EXPECT_EQ(reader.Query(query), (Rows{{"Money", "1000"}})) << "nothing seen before the end";
    EXPECT_EQ(store.GetInt("Money"), 400) << "the game reads its own writes at once";
    store.EndBatch();
    EXPECT_EQ(reader.Query(query), (Rows{{"ADD_CAR", R"({"listCarJson":[4]})"}, {"Money", "400"}}));
}

TEST_F(PrefStoreTest, KilledInsideABatchKeepsNeitherWrite) {
    // A child process buys a car and dies before the batch ends; a plain write before it
    // must survive the kill, the half-done purchase must not.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The fork comes before the parent opens a store, as an SQLite connection must not be carried
    // into a child process. Exit code 3 tells a failed open apart from a run that went as planned.
    if (child == 0) {
        PrefStore store;
        std::string error;
        if (!store.Open(path_, &error)) _exit(3);
        store.SetInt("Money", 1000);
        store.BeginBatch();
        store.SetInt("Money", 400);
        store.SetString("ADD_CAR", "[4]");
        _exit(0);  // no destructor, no commit
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(RawDb(path_).Query("SELECT key, value FROM prefs"), (Rows{{"Money", "1000"}}));
    PrefStore store;
    OpenStore(store);
    EXPECT_EQ(store.GetInt("Money"), 1000);
    EXPECT_FALSE(store.HasKey("ADD_CAR"));
}

TEST_F(PrefStoreTest, ListenerHearsEachWriteInOrderAfterItsCommit) {
    PrefStore store;
    OpenStore(store);
    RawDb reader(path_);
    std::vector<std::string> heard;
    // DeleteAll is reported with an empty key, a null value and all set, so there the whole table
    // is counted, and otherwise only the row of the key. The count is taken inside the callback,
    // so it shows whether the commit came first.
    store.SetWriteListener([&](const std::string& key, const nlohmann::json& value, bool all) {
        // By the time the listener runs, another connection must see the write.
        std::string seen =
            all ? std::to_string(reader.Query("SELECT * FROM prefs").size())
                : std::to_string(
                      reader.Query("SELECT 1 FROM prefs WHERE key = '" + key + "'").size());
        heard.push_back(key + "=" + value.dump() + (all ? " all" : "") + " seen " + seen);
    });
    store.SetInt("Level", 2);
    store.SetString("City", "ĐÀ NẴNG");
    store.BeginBatch();
    store.SetInt("Money", 5);
    store.BeginBatch();  // nested: only the outer end commits
    store.SetInt("ChoosingCar", 3);
    store.EndBatch();
    EXPECT_EQ(heard.size(), 2u) << "nothing reported before the batch is committed";
    store.DeleteKey("Level");
    store.EndBatch();
    store.DeleteAll();
    EXPECT_EQ(heard, (std::vector<std::string>{
                         "Level=2 seen 1",
                         "City=\"ĐÀ NẴNG\" seen 1",
                         "Money=5 seen 1",
                         "ChoosingCar=3 seen 1",
                         "Level=null seen 0",
                         "=null all seen 0",
                     }));
}

TEST_F(PrefStoreTest, CloseCommitsAnOpenBatch) {
    {
        PrefStore store;
        OpenStore(store);
        // Leaving the scope closes the store without an EndBatch, and the batch is committed, not
        // dropped. In the kill tests no destructor runs, which is why an unfinished batch is lost
        // there.
        store.BeginBatch();
        store.SetInt("Money", 7);
    }
    PrefStore store;
    OpenStore(store);
    EXPECT_EQ(store.GetInt("Money"), 7);
}

// Commits on the writer thread: the game's thread hands writes over and reads its own writes at
// once; the disk has them after Flush, in order, and the listener hears of them only then, on
// the game's thread, once another connection can see them.
TEST_F(PrefStoreTest, WriterThreadCommitsInOrderAndTellsOnlyAfterTheCommit) {
    PrefStore store;
    OpenStore(store);
    RawDb reader(path_);
    std::vector<std::string> heard;
    const auto game = std::this_thread::get_id();
    store.SetWriteListener([&](const std::string& key, const nlohmann::json& value, bool) {
        EXPECT_EQ(std::this_thread::get_id(), game);
        heard.push_back(
            key + "=" + value.dump() + " seen " +
            std::to_string(reader.Query("SELECT 1 FROM prefs WHERE key = '" + key + "'").size()));
    });
    store.SetCommitOffThread(true);
    ASSERT_TRUE(store.commitsOffThread());
    for (int i = 1; i <= 50; ++i) store.SetInt("Money", i);
    store.BeginBatch();
    store.SetInt("Money", 400);
    store.SetString("ADD_CAR", "[4]");
    store.EndBatch();
    store.DeleteKey("Level");
    EXPECT_EQ(store.GetInt("Money"), 400) << "reads answer at once";
    store.Flush();
    EXPECT_EQ(reader.Query("SELECT key, value FROM prefs ORDER BY key"),
              (Rows{{"ADD_CAR", "[4]"}, {"Money", "400"}}));
    // 50 single writes, two from the batch and one delete make 53 reports, though the file keeps
    // only the last Money. The delete is reported even though Level was never set.
    ASSERT_EQ(heard.size(), 53u);
    EXPECT_EQ(heard[49], "Money=50 seen 1");
    EXPECT_EQ(heard[50], "Money=400 seen 1");
    EXPECT_EQ(heard[51], "ADD_CAR=\"[4]\" seen 1");
    EXPECT_EQ(heard[52], "Level=null seen 0");
}

// A process killed while the writer works keeps a prefix of its writes and never half a batch:
// the two keys of each purchase agree, whenever the kill came.
TEST_F(PrefStoreTest, AKillDuringWriterCommitsNeverSplitsABatch) {
    for (int run = 0; run < 6; ++run) {
        fs::remove(path_);
        fs::remove(path_ + "-wal");
        fs::remove(path_ + "-shm");
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PrefStore store;
            std::string error;
            if (!store.Open(path_, &error)) _exit(3);
            store.SetCommitOffThread(true);
            // The runs grow from 200 to 950 purchases, so that the exit can meet the writer at
            // different points.
            for (int i = 1; i <= 200 + run * 150; ++i) {
                store.BeginBatch();
                store.SetInt("Money", i);
                store.SetInt("Bought", i);
                store.EndBatch();
            }
            _exit(0);  // no Flush, no destructor: the writer is cut off wherever it was
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        PrefStore store;
        OpenStore(store);
        // Which purchase was the last is left open; only the two numbers have to match. If no
        // purchase reached the file, both reads give -1 and agree as well.
        EXPECT_EQ(store.GetInt("Money", -1), store.GetInt("Bought", -1)) << "run " << run;
    }
}

TEST_F(PrefStoreTest, CloseCommitsWhatTheWriterHolds) {
    {
        PrefStore store;
        OpenStore(store);
        store.SetCommitOffThread(true);
        // All 101 writes below lie in a batch that is never ended. Closing has to hand them over
        // and wait for the writer, after which Level holds 99, the last value of the loop.
        store.BeginBatch();
        store.SetInt("Money", 7);
        for (int i = 0; i < 100; ++i) store.SetInt("Level", i);
    }  // the batch is still open here
    PrefStore store;
    OpenStore(store);
    EXPECT_EQ(store.GetInt("Money"), 7);
    EXPECT_EQ(store.GetInt("Level"), 99);
}

TEST(PrefStoreMemoryTest, InMemoryStoreWorksWithoutAFile) {
    PrefStore store;
    store.OpenInMemory();
    EXPECT_TRUE(store.isOpen());
    store.BeginBatch();
    store.SetInt("Money", 3);
    store.SetString("City", "HUẾ");
    store.EndBatch();
    EXPECT_EQ(store.GetInt("Money"), 3);
    EXPECT_EQ(store.GetString("City"), "HUẾ");
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("Money"));
}

TEST(PrefStoreDefaultPathTest, LivesInTheUserDataFolder) {
    fs::path home = fs::temp_directory_path() / ("farelane-xdg-" + std::to_string(getpid()));
    // The variable holds for the whole process, so it is taken away as soon as the path has been
    // worked out. DefaultPath has to follow the value set at the time of the call.
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    std::string path = PrefStore::DefaultPath();
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(path, (home / "farelane" / "farelane" / "prefs.db").string());
    fs::remove_all(home);
}

}  // namespace
