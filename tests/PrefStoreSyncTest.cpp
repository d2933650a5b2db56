// When the store waits for the disk: a start's own writes commit without a sync, a new file's
// first page reaches the disk before the first commit that does wait, and every commit of a
// player's progress syncs its log. Seen through a file system layer that notes each sync.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/PrefStore.h"
#include "engine/store/SqliteMemory.h"

namespace fs = std::filesystem;

namespace {

// The syncs since the last Take(): "db" for the store file, "wal" for its log.
std::vector<std::string> g_syncs;
sqlite3_vfs* g_base = nullptr;

struct NotedFile {
    sqlite3_file file;  // first: SQLite sees a NotedFile as an sqlite3_file
    const char* kind;
    sqlite3_file* real;
};
sqlite3_file* Real(sqlite3_file* f) {
    return reinterpret_cast<NotedFile*>(f)->real;
}

int Close(sqlite3_file* f) {
    return Real(f)->pMethods->xClose(Real(f));
}
int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
    return Real(f)->pMethods->xRead(Real(f), b, n, o);
}
int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    return Real(f)->pMethods->xWrite(Real(f), b, n, o);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
    g_syncs.push_back(reinterpret_cast<NotedFile*>(f)->kind);
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int l) {
    return Real(f)->pMethods->xLock(Real(f), l);
}
int Unlock(sqlite3_file* f, int l) {
    return Real(f)->pMethods->xUnlock(Real(f), l);
}
int CheckReserved(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    // The store asks for the file to sync it itself: it gets this layer's, so that is noted too.
    if (op == SQLITE_FCNTL_FILE_POINTER) {
        *static_cast<sqlite3_file**>(arg) = f;
        return SQLITE_OK;
    }
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) {
    return Real(f)->pMethods->xSectorSize(Real(f));
}
int Characteristics(sqlite3_file* f) {
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
    Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int del) {
    return Real(f)->pMethods->xShmUnmap(Real(f), del);
}

const sqlite3_io_methods kMethods = {
    2,        Close,     Read,          Write,           Truncate, Sync,       FileSize, Lock,
    Unlock,   CheckReserved, FileControl, SectorSize, Characteristics, ShmMap, ShmLock,
    ShmBarrier, ShmUnmap, nullptr, nullptr};

int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* noted = reinterpret_cast<NotedFile*>(f);
    noted->real = reinterpret_cast<sqlite3_file*>(noted + 1);
    noted->kind = (flags & SQLITE_OPEN_WAL) ? "wal" : (flags & SQLITE_OPEN_MAIN_DB) ? "db" : "other";
    int rc = g_base->xOpen(g_base, name, noted->real, flags, outFlags);
    // A file the real layer did not open has no methods: SQLite then calls no xClose.
    f->pMethods = noted->real->pMethods ? &kMethods : nullptr;
    (void)vfs;
    return rc;
}

std::vector<std::string> Take() {
    std::vector<std::string> syncs;
    syncs.swap(g_syncs);
    return syncs;
}

class PrefStoreSync : public ::testing::Test {
  protected:
    void SetUp() override {
        SqliteMemory::Install();  // as the game does, before SQLite's first use
        g_base = sqlite3_vfs_find(nullptr);
        vfs_ = *g_base;
        vfs_.zName = "noted";
        vfs_.szOsFile = static_cast<int>(sizeof(NotedFile)) + g_base->szOsFile;
        vfs_.xOpen = Open;
        vfs_.iVersion = 2;  // no system-call overrides through this layer
        ASSERT_EQ(sqlite3_vfs_register(&vfs_, 1), SQLITE_OK);
        dir_ = fs::temp_directory_path() / ("farelane-sync-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        path_ = (dir_ / "prefs.db").string();
        Take();
    }
    void TearDown() override {
        sqlite3_vfs_unregister(&vfs_);
        fs::remove_all(dir_);
    }
    sqlite3_vfs vfs_{};
    fs::path dir_;
    std::string path_;
};

TEST_F(PrefStoreSync, AFirstStartWaitsForTheDiskOnlyForProgressAfterIt) {
    PrefStore store;
    ASSERT_TRUE(store.Open(path_, nullptr));
    EXPECT_EQ(Take(), std::vector<std::string>{}) << "the set-up of a new file";

    store.BeginStartUp();
    store.SetInt("Level", 1);
    store.BeginBatch();  // a batch of the start's own is part of it
    store.SetInt("Money", 0);
    store.EndBatch();
    store.SetString("Name", "x");
    store.EndStartUp();
    EXPECT_EQ(Take(), std::vector<std::string>{}) << "the start's own writes";

    // The first of the player's progress: the file's first page first, then the log.
    store.SetInt("Money", 50);
    EXPECT_EQ(Take(), (std::vector<std::string>{"db", "wal"}));
    store.SetInt("Money", 70);
    EXPECT_EQ(Take(), std::vector<std::string>{"wal"});
    store.Close();
    Take();

    // The next start finds everything, and its progress syncs the log (its new log's header
    // too), never the file.
    PrefStore again;
    ASSERT_TRUE(again.Open(path_, nullptr));
    EXPECT_EQ(again.GetInt("Level"), 1);
    EXPECT_EQ(again.GetInt("Money"), 70);
    EXPECT_EQ(again.GetString("Name"), "x");
    Take();
    again.SetInt("Money", 90);
    std::vector<std::string> syncs = Take();
    EXPECT_FALSE(syncs.empty());
    EXPECT_EQ(std::count(syncs.begin(), syncs.end(), "wal"), static_cast<long>(syncs.size()));
}

TEST_F(PrefStoreSync, WritesThatNeverWaitedAreOnTheDiskAfterClose) {
    {
        PrefStore store;
        ASSERT_TRUE(store.Open(path_, nullptr));
        store.BeginStartUp();
        store.SetInt("Level", 1);
        store.EndStartUp();
        Take();
        store.Close();
        std::vector<std::string> syncs = Take();
        // The close folds the log into the file and syncs both, the file's first page with it.
        EXPECT_NE(std::find(syncs.begin(), syncs.end(), "wal"), syncs.end());
        EXPECT_NE(std::find(syncs.begin(), syncs.end(), "db"), syncs.end());
    }
    EXPECT_FALSE(fs::exists(path_ + "-wal"));
    PrefStore again;
    ASSERT_TRUE(again.Open(path_, nullptr));
    EXPECT_EQ(again.GetInt("Level"), 1);
}

}  // namespace
