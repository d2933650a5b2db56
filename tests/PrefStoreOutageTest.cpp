// A store that cannot be written: the game keeps playing on memory, hears of it once, and gets
// everything saved in one transaction when the file works again, by one rule whether commits
// run on the game's thread or on the writer thread.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/store/PrefStore.h"

namespace fs = std::filesystem;

namespace {

// The system's file layer with a switch that makes every write and sync fail as on a full disk.
// Installed as SQLite's default for the test's duration.
struct FullDisk {
    // Static, because SQLite keeps pointers to the layer and its method table while a file is
    // open, and the fixture closes its store in TearDown, after the test's local FullDisk is gone.
    // The switch is atomic since the writer thread may read it while the test changes it.
    static inline std::atomic<bool> full{false};
    static inline sqlite3_vfs* real = nullptr;
    static inline sqlite3_vfs vfs{};
    static inline sqlite3_io_methods methods{};

    // SQLite allocates szOsFile bytes and passes them around as an sqlite3_file, so base has to
    // come first for the casts to hold. The real layer's own object is a separate block behind
    // inner, allocated in Open and freed in xClose.
    struct File {
        sqlite3_file base;
        sqlite3_file* inner;
    };
    static sqlite3_file* Inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->inner; }

    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
        File* file = reinterpret_cast<File*>(f);
        file->inner = static_cast<sqlite3_file*>(sqlite3_malloc(real->szOsFile));
        std::memset(file->inner, 0, real->szOsFile);
        int rc = real->xOpen(real, name, file->inner, flags, out);
        // With pMethods null SQLite makes no xClose call for this file, so the inner block has to
        // be freed here.
        if (rc != SQLITE_OK || !file->inner->pMethods) {
            sqlite3_free(file->inner);
            file->base.pMethods = nullptr;
            return rc;
        }
        const sqlite3_io_methods* m = file->inner->pMethods;
        methods = *m;
        methods.xClose = [](sqlite3_file* f) {
            sqlite3_file* in = Inner(f);
            int rc = in->pMethods->xClose(in);
            sqlite3_free(in);
            return rc;
        };
        methods.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
            return Inner(f)->pMethods->xRead(Inner(f), b, n, o);
        };
        // With the switch on, the write is refused before anything reaches the real file. Reads
        // and locks still go through, so what was committed earlier stays readable.
        methods.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
            if (full) return SQLITE_FULL;
            return Inner(f)->pMethods->xWrite(Inner(f), b, n, o);
        };
        methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) {
            return Inner(f)->pMethods->xTruncate(Inner(f), n);
        };
        methods.xSync = [](sqlite3_file* f, int flags) {
            if (full) return SQLITE_IOERR_FSYNC;
            return Inner(f)->pMethods->xSync(Inner(f), flags);
        };
        methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) {
            return Inner(f)->pMethods->xFileSize(Inner(f), n);
        };
        methods.xLock = [](sqlite3_file* f, int l) { return Inner(f)->pMethods->xLock(Inner(f), l); };
        methods.xUnlock = [](sqlite3_file* f, int l) {
            return Inner(f)->pMethods->xUnlock(Inner(f), l);
        };
        methods.xCheckReservedLock = [](sqlite3_file* f, int* r) {
            return Inner(f)->pMethods->xCheckReservedLock(Inner(f), r);
        };
        methods.xFileControl = [](sqlite3_file* f, int op, void* a) {
            return Inner(f)->pMethods->xFileControl(Inner(f), op, a);
        };
        methods.xSectorSize = [](sqlite3_file* f) {
            return Inner(f)->pMethods->xSectorSize(Inner(f));
        };
        methods.xDeviceCharacteristics = [](sqlite3_file* f) {
            return Inner(f)->pMethods->xDeviceCharacteristics(Inner(f));
        };
        methods.xShmMap = [](sqlite3_file* f, int p, int s, int e, void volatile** o) {
            return Inner(f)->pMethods->xShmMap(Inner(f), p, s, e, o);
        };
        methods.xShmLock = [](sqlite3_file* f, int o, int n, int fl) {
            return Inner(f)->pMethods->xShmLock(Inner(f), o, n, fl);
        };
        methods.xShmBarrier = [](sqlite3_file* f) { Inner(f)->pMethods->xShmBarrier(Inner(f)); };
        methods.xShmUnmap = [](sqlite3_file* f, int d) {
            return Inner(f)->pMethods->xShmUnmap(Inner(f), d);
        };
        // Version 3 adds xFetch and xUnfetch, which are not wrapped here and would receive a File
        // in place of the real layer's object. Version 2 still offers the shared-memory calls that
        // a write-ahead log needs.
        methods.iVersion = std::min(m->iVersion, 2);
        file->base.pMethods = &methods;
        return SQLITE_OK;
    }

    FullDisk() {
        sqlite3_initialize();
        real = sqlite3_vfs_find("unix");
        vfs = *real;
        vfs.zName = "farelane-test-full";
        vfs.szOsFile = sizeof(File);
        vfs.xOpen = Open;
        vfs.pAppData = nullptr;
        // The 1 makes this the default layer for connections opened from now on, so a FullDisk has
        // to exist before the store is opened.
        sqlite3_vfs_register(&vfs, 1);
        full = false;
    }
    ~FullDisk() {
        // The store is still open at this point, and its Close in TearDown has to be able to
        // write.
        full = false;
        sqlite3_vfs_unregister(&vfs);
        sqlite3_vfs_register(real, 1);
    }
};

// What another program sees in the file, key=value sorted.
std::vector<std::string> OnDisk(const std::string& path) {
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    // A file that cannot be read or has no prefs table gives an empty list, not a failure of its
    // own. Values come back as text whatever their stored type, so the integer 3000 reads as
    // Money=3000.
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs ORDER BY key", -1, &st, nullptr) ==
        SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
            rows.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) +
                           "=" + reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    }
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return rows;
}

class PrefStoreOutage : public testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("farelane-outage-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "prefs.db").string();
        store_.SetLogger([this](const std::string& line) { log_.push_back(line); });
        store_.SetWriteListener([this](const std::string& key, const nlohmann::json& v, bool) {
            heard_.push_back(key + "=" + v.dump());
        });
    }
    void TearDown() override {
        store_.Close();
        fs::remove_all(dir_);
    }
    bool offThread() const { return GetParam(); }
    // A frame of the game: the writer's news is heard.
    void Frame() {
        // On the game's thread a commit has been tried by the time the Set call returns, so there
        // is nothing to wait for. With the writer thread the wait comes first, so that Poll finds
        // the outcome of the writes made so far.
        if (offThread()) {
            store_.WaitUntilCommitted();
            store_.Poll();
        }
    }

    fs::path dir_;
    std::string path_;
    std::vector<std::string> log_, heard_;
    PrefStore store_;
};

// The disk fills in the middle of play: 300 fares, each a write, all refused.
TEST_P(PrefStoreOutage, ADiskThatFillsMidPlayLosesNothingAndIsToldOnce) {
    FullDisk disk;
    std::string error;
    ASSERT_TRUE(store_.Open(path_, &error)) << error;
    store_.SetCommitOffThread(offThread());
    store_.SetInt("Money", 3000);
    Frame();
    ASSERT_EQ(OnDisk(path_), std::vector<std::string>{"Money=3000"});

    FullDisk::full = true;
    // The last fare leaves Money at 3000 + 300 * 1000 = 303000 in memory while the file stays at
    // 3000. A Frame after each write gives every refusal its chance to log, which the check for a
    // single line depends on.
    for (int fare = 1; fare <= 300; ++fare) {
        store_.SetInt("Money", 3000 + fare * 1000);
        Frame();
    }
    store_.BeginBatch();  // a purchase while the disk is full
    store_.SetInt("Money", 1000);
    store_.SetString("ADD_CAR", "[1,4]");
    store_.EndBatch();
    Frame();
    EXPECT_EQ(store_.GetInt("Money"), 1000) << "the game holds what it earned and spent";
    // Keys are counted, not writes: 300 fares and the purchase's two make 302 refused writes, but
    // only Money and ADD_CAR differ from the file.
    EXPECT_EQ(store_.unsavedCount(), 2u);
    EXPECT_EQ(OnDisk(path_), std::vector<std::string>{"Money=3000"});
    EXPECT_EQ(log_.size(), 1u) << "one line for the whole outage";
    EXPECT_NE(store_.TakeNotice(), "");
    EXPECT_EQ(store_.TakeNotice(), "") << "the player is told once";
    EXPECT_EQ(heard_, std::vector<std::string>{"Money=3000"}) << "nothing unsaved is reported saved";

    FullDisk::full = false;
    store_.SetInt("Level", 2);  // the next write finds the disk working again
    Frame();
    EXPECT_EQ(OnDisk(path_),
              (std::vector<std::string>{"ADD_CAR=[1,4]", "Level=2", "Money=1000"}));
    EXPECT_EQ(store_.unsavedCount(), 0u);
    ASSERT_EQ(log_.size(), 2u);
    EXPECT_NE(log_[1].find("can be written again"), std::string::npos) << log_[1];
}

// The lifecycle point saves what is unsaved even when no write comes.
TEST_P(PrefStoreOutage, FlushSavesWhatTheFullDiskRefused) {
    FullDisk disk;
    std::string error;
    ASSERT_TRUE(store_.Open(path_, &error)) << error;
    store_.SetCommitOffThread(offThread());
    FullDisk::full = true;
    store_.SetInt("Money", 70);
    // The wipe has to keep its place among the refused changes: Money=70 came before it and must
    // not reach the file, Level=3 came after it and must.
    store_.DeleteAll();
    store_.SetInt("Level", 3);
    Frame();
    FullDisk::full = false;
    store_.Flush();
    EXPECT_EQ(OnDisk(path_), std::vector<std::string>{"Level=3"});
    EXPECT_EQ(store_.unsavedCount(), 0u);
}

// The file cannot be had at start; the game plays on memory seeded from what could be read,
// and its writes reach the file once the cause is gone.
TEST_P(PrefStoreOutage, AStoreUnusableAtStartIsSavedOnceItWorks) {
    // The members are std::function and not plain pointers because the lock case captures holder,
    // the connection that its spoil opens and its mend closes.
    struct Case {
        const char* name;
        std::function<std::string(const fs::path&)> spoil;  // returns the store path
        std::function<void(const fs::path&)> mend;
        int money;  // what was readable
    };
    sqlite3* holder = nullptr;
    const Case cases[] = {
        {"a file where the folder should be",
         [](const fs::path& d) {
             std::ofstream(d / "data") << "x";
             return (d / "data" / "prefs.db").string();
         },
         [](const fs::path& d) { fs::remove(d / "data"); }, 0},
        {"a folder in the file's place",
         [](const fs::path& d) {
             fs::create_directories(d / "prefs.db" / "inside");
             return (d / "prefs.db").string();
         },
         [](const fs::path& d) { fs::remove_all(d / "prefs.db"); }, 0},
        {"a store locked by another program",
         [&holder](const fs::path& d) {
             std::string p = (d / "prefs.db").string();
             sqlite3_open(p.c_str(), &holder);
             // This leaves 900 committed and 901 pending under an exclusive lock. The store has to
             // come up with 900, since the rollback in mend undoes the other value.
             sqlite3_exec(holder,
                          "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, "
                          "value NOT NULL); INSERT INTO prefs VALUES('Money','int',900);"
                          "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"
                          "UPDATE prefs SET value = 901;",
                          nullptr, nullptr, nullptr);
             return p;
         },
         [&holder](const fs::path&) {
             sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
             sqlite3_close(holder);
             holder = nullptr;
         },
         900},
    };
    // One store object goes through all the cases, so each ends with Close and starts with an
    // empty folder and empty lists; the checks on log lines and reports then count one case alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        log_.clear();
        heard_.clear();
        std::string path = c.spoil(dir_);
        std::string error;
        EXPECT_FALSE(store_.Open(path, &error));
        EXPECT_FALSE(error.empty());
        ASSERT_EQ(log_.size(), 1u);
        EXPECT_NE(log_[0].find(error), std::string::npos) << log_[0];
        EXPECT_NE(store_.TakeNotice(), "");
        store_.SetCommitOffThread(offThread());
        EXPECT_EQ(store_.GetInt("Money"), c.money) << "seeded from what could be read";

        // This builds on the seeded value: 900 + 50 = 950 for the locked store, 0 + 50 = 50 for
        // the other two.
        store_.SetInt("Money", store_.GetInt("Money") + 50);
        store_.SetInt("Level", 2);
        Frame();
        EXPECT_EQ(store_.GetInt("Money"), c.money + 50);
        EXPECT_TRUE(heard_.empty());

        c.mend(dir_);
        // No new write follows the mend, so Flush has to open the file as well as save to it. Only
        // then does the listener hear of the two keys.
        store_.Flush();
        EXPECT_TRUE(store_.isOpen());
        EXPECT_EQ(OnDisk(path), (std::vector<std::string>{
                                    "Level=2", "Money=" + std::to_string(c.money + 50)}));
        EXPECT_EQ(heard_.size(), 2u);
        store_.Close();
    }
}

INSTANTIATE_TEST_SUITE_P(Commits, PrefStoreOutage, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "OnTheWriterThread"
                                                           : "OnTheGamesThread");
                         });

}  // namespace
