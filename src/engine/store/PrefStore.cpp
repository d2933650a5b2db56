#include "engine/store/PrefStore.h"

#include <SDL.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/store/SqliteMemory.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL CHECK "
    "(kind IN ('int','string')), value NOT NULL)";

// Room of the writer thread's lists: more writes than a frame makes.
constexpr size_t kListRoom = 32;

// How often a store that cannot be written is tried again between lifecycle points.
constexpr std::chrono::seconds kRetryEvery{1};

// How long to wait for another program (the sqlite3 tool, a test) holding the file's lock.
constexpr int kBusyTimeoutMs = 250;

bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// Runs one statement to its end, collecting the first column of each row.
int Query(sqlite3* db, const char* sql, std::vector<std::string>* rows) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (rows) {
            const unsigned char* text = sqlite3_column_text(st, 0);
            rows->push_back(text ? reinterpret_cast<const char*>(text) : "");
        }
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Makes each missing folder of path for the player alone (0700), whatever the umask.
bool MakeFolders(const fs::path& path, std::error_code* ec) {
    if (fs::is_directory(path, *ec)) return true;
    if (fs::exists(path, *ec)) return false;  // a file is in the way
    fs::path parent = path.parent_path();
    if (!parent.empty() && parent != path && !MakeFolders(parent, ec)) return false;
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        *ec = std::error_code(errno, std::generic_category());
        return false;
    }
    ::chmod(path.c_str(), 0700);
    ec->clear();
    return fs::is_directory(path, *ec);
}

// Takes the group's and others' rights off a store file of the player's.
void KeepPrivate(const std::string& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return;
    if (st.st_mode & 077) ::chmod(file.c_str(), st.st_mode & 0700);
}

}  // namespace

PrefStore::PrefStore() : log_([](const std::string& line) { std::cerr << line << std::endl; }) {}

PrefStore::~PrefStore() {
    Close();
}

std::string PrefStore::DefaultPath() {
    char* dir = SDL_GetPrefPath("farelane", "farelane");
    if (!dir) return "prefs.db";
    std::string path = std::string(dir) + "prefs.db";
    SDL_free(dir);
    return path;
}

void PrefStore::Log(const std::string& line) const {
    if (log_) log_(line);
}

bool PrefStore::Open(const std::string& path, std::string* error) {
    Close();
    movedAside_.clear();
    path_ = path;
    unsaved_.clear();
    wipeUnsaved_ = false;
    resaveSent_ = false;
    failing_ = false;
    notice_.clear();
    std::string why;
    bool ok = !path.empty() && OpenFile(false, &why);
    if (path.empty()) why = "No path given for the preference store";
    if (!ok) {
        if (error) *error = why;
        Unavailable(why);
    }
    return ok;
}

void PrefStore::Unavailable(const std::string& why) {
    nextTry_ = std::chrono::steady_clock::now() + kRetryEvery;
    if (failing_) return;
    failing_ = true;
    Log(why + "; the game goes on and keeps its progress in memory until the store can be "
              "written again");
    notice_ =
        "Your progress cannot be saved right now (the storage may be full, read-only or in "
        "use).\nYou can keep playing: nothing is lost while the game is running, and it is "
        "saved as soon as the storage works again.";
}

std::string PrefStore::TakeNotice() {
    std::string n;
    n.swap(notice_);
    return n;
}

bool PrefStore::OpenFile(bool again, std::string* why) {
    std::error_code ec;
    fs::path parent = fs::path(path_).parent_path();
    if (!parent.empty() && !MakeFolders(parent, &ec)) {
        *why = "Cannot create the folder " + parent.string() + " for the preference store " +
               path_ + ": " + (ec ? ec.message() : std::string("a file is in the way"));
        return false;
    }
    if (fs::is_directory(path_, ec)) {
        *why = "Preference store " + path_ + " is a folder, not a file";
        return false;
    }
    // The file is made for the player alone, whatever the umask; SQLite gives its -wal and
    // -shm files the file's own permissions.
    if (int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600); fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    } else {
        for (const char* suffix : {"", "-wal", "-shm"}) KeepPrivate(path_ + suffix);
    }

    Values loaded;
    Outcome outcome = OpenDb(path_, &loaded, why);
    if (outcome == Outcome::Damaged) {
        CloseDb();
        std::string moved, moveWhy;
        if (!MoveAside(&moved, &moveWhy)) {
            *why = "Preference store " + path_ + " is damaged (" + *why +
                   ") and could not be moved aside: " + moveWhy;
            return false;
        }
        movedAside_ = moved;
        Log("Preference store " + path_ + " was damaged (" + *why + "); moved it to " + moved +
            " and started a fresh one");
        loaded.clear();
        outcome = OpenDb(path_, &loaded, why);
    }
    if (outcome != Outcome::Ok) {
        CloseDb();
        // Whatever can be read still seeds the game: a copy reads past a lock or a read-only
        // folder.
        if (!again && ReadCopy(&loaded)) Adopt(std::move(loaded), false);
        return false;
    }
    Adopt(std::move(loaded), again);
    return true;
}

void PrefStore::Adopt(Values loaded, bool again) {
    if (!again) {
        cache_ = std::move(loaded);
        return;
    }
    // Back after an outage: memory is what the game holds. A key only the file has joins the
    // memory copy (unless a wipe is waiting to be saved); a key only memory has is saved too.
    for (auto& [key, value] : cache_)
        if (!loaded.count(key)) unsaved_.insert(key);
    if (!wipeUnsaved_)
        for (auto& [key, value] : loaded) cache_.emplace(key, std::move(value));
}

bool PrefStore::ReadCopy(Values* loaded) {
    std::error_code ec;
    if (!fs::is_regular_file(path_, ec)) return false;
    std::string folder = (fs::temp_directory_path(ec) / "farelane-read-XXXXXX").string();
    if (!::mkdtemp(folder.data())) return false;
    const std::string copy = folder + "/prefs.db";
    bool ok = fs::copy_file(path_, copy, ec);
    if (ok && fs::exists(path_ + "-wal", ec)) fs::copy_file(path_ + "-wal", copy + "-wal", ec);
    // The copy is ours to open for writing, whatever the rights of the file it came from.
    for (const std::string& f : {copy, copy + "-wal"})
        if (fs::exists(f, ec)) fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write, ec);
    if (ok) {
        sqlite3* db = nullptr;
        std::swap(db, db_);
        std::string why;
        Values values;
        ok = OpenDb(copy, &values, &why) == Outcome::Ok;
        if (ok) *loaded = std::move(values);
        CloseDb();
        std::swap(db, db_);
    }
    fs::remove_all(folder, ec);
    return ok;
}

void PrefStore::OpenInMemory() {
    Close();
    movedAside_.clear();
    path_ = ":memory:";
    std::string why;
    if (OpenDb(":memory:", &cache_, &why) != Outcome::Ok) {
        // Only out of memory gets here; the cache still holds what the game writes.
        Log("Could not create an in-memory preference store: " + why);
        CloseDb();
    }
}

PrefStore::Outcome PrefStore::OpenDb(const std::string& file, Values* loaded, std::string* why) {
    // Before SQLite's first use: a write in steady state then reuses SQLite's own freed memory.
    SqliteMemory::Install();
    int rc =
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        *why = "Cannot open the preference store " + file + ": " +
               (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)) + " (is the folder writable?)";
        return Outcome::Failed;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (sqlite3_db_readonly(db_, "main") == 1) {
        *why = "Preference store " + file + " is read-only";
        return Outcome::Failed;
    }

    // Opening succeeds on any file at all; only reading it shows whether it is a store.
    // Nothing is written before these checks pass, so a damaged file is moved aside as it was.
    // Closing a connection normally folds in and deletes the -wal file, even that of a file
    // that turned out not to be a store; keep it until the file has passed.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Outcome outcome = CheckExisting(why);
    if (outcome != Outcome::Ok) return outcome;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    // A new file holds nothing to lose: its set-up (the switch to the write-ahead log, the table)
    // is written without syncs of its own. Its first page goes to the disk before the first
    // commit that waits for the disk (CommitTaken), or with the checkpoint at Close.
    std::vector<std::string> pages;
    const bool fresh = file != ":memory:" && Query(db_, "PRAGMA page_count", &pages) == SQLITE_OK &&
                       !pages.empty() && pages[0] == "0";
    std::vector<std::string> mode;
    rc = Query(db_, fresh ? "PRAGMA synchronous=OFF" : "PRAGMA synchronous=FULL", nullptr);
    syncOff_ = fresh;
    firstPageSynced_ = !fresh;
    // The switch of a new file's first page to the log is kept in memory, not in a rollback
    // file made and deleted for it: a new file has nothing a broken switch could take.
    if (fresh && rc == SQLITE_OK) rc = Query(db_, "PRAGMA journal_mode=MEMORY", nullptr);
    if (rc == SQLITE_OK) rc = Query(db_, "PRAGMA journal_mode=WAL", &mode);
    if (rc == SQLITE_OK) rc = Query(db_, kCreateTable, nullptr);
    if (rc != SQLITE_OK) {
        *why = "Cannot set up the preference store " + file + ": " + sqlite3_errmsg(db_);
        return IsDamage(rc) ? Outcome::Damaged : Outcome::Failed;
    }
    // A web page's store has no write-ahead log by design: it keeps no shared memory, and the
    // file is copied whole to the browser's storage after each commit.
#ifndef __EMSCRIPTEN__
    if (file != ":memory:" && (mode.empty() || mode[0] != "wal")) {
        Log("Preference store " + file + " runs without a write-ahead log (journal mode " +
            (mode.empty() ? std::string("unknown") : mode[0]) + ")");
    }
#endif
    outcome = Prepare(why);
    if (outcome != Outcome::Ok) return outcome;
    return LoadValues(loaded, why);
}

PrefStore::Outcome PrefStore::CheckExisting(std::string* why) {
    auto verdict = [&](int rc, const std::string& what) {
        if (IsDamage(rc)) {
            *why = sqlite3_errmsg(db_);
            return Outcome::Damaged;
        }
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) {
            *why = "Preference store " + path_ + " is in use by another program";
        } else {
            *why = "Cannot read the preference store " + path_ + " (" + what +
                   "): " + sqlite3_errmsg(db_);
        }
        return Outcome::Failed;
    };

    std::vector<std::string> rows;
    int rc = Query(db_, "PRAGMA quick_check", &rows);
    if (rc != SQLITE_OK) return verdict(rc, "integrity check");
    if (rows.size() != 1 || rows[0] != "ok") {
        *why = "integrity check: " + (rows.empty() ? std::string("no answer") : rows[0]);
        return Outcome::Damaged;
    }

    std::vector<std::string> tables;
    rc = Query(db_,
               "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
               "ORDER BY name",
               &tables);
    if (rc != SQLITE_OK) return verdict(rc, "table list");
    bool hasPrefs = false;
    for (const std::string& t : tables) hasPrefs = hasPrefs || t == "prefs";
    if (!hasPrefs) {
        if (tables.empty()) return Outcome::Ok;  // a new or empty file: ours to set up
        std::string list;
        for (const std::string& t : tables) list += (list.empty() ? "" : ", ") + t;
        *why = "no prefs table, only " + list;
        return Outcome::Damaged;
    }

    std::vector<std::string> columns;
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid", -1,
                            &st, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            columns.push_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        }
        sqlite3_finalize(st);
        rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    if (rc != SQLITE_OK) return verdict(rc, "prefs columns");
    if (columns != std::vector<std::string>{"key", "kind", "value"}) {
        std::string list;
        for (const std::string& c : columns) list += (list.empty() ? "" : ", ") + c;
        *why = "the prefs table has the columns (" + list + "), not (key, kind, value)";
        return Outcome::Damaged;
    }
    // A prefs table with the right columns but without its key constraint is not ours either.
    rc = sqlite3_prepare_v2(db_, kUpsert, -1, &st, nullptr);
    sqlite3_finalize(st);
    if ((rc & 0xff) == SQLITE_ERROR) {
        *why = std::string("the prefs table does not fit: ") + sqlite3_errmsg(db_);
        return Outcome::Damaged;
    }
    if (rc != SQLITE_OK) return verdict(rc, "prefs statements");
    return Outcome::Ok;
}

PrefStore::Outcome PrefStore::Prepare(std::string* why) {
    struct Statement {
        sqlite3_stmt** slot;
        const char* sql;
    };
    const Statement statements[] = {
        {&upsert_, kUpsert},
        {&erase_, "DELETE FROM prefs WHERE key = ?1"},
        {&eraseAll_, "DELETE FROM prefs"},
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
    };
    for (const Statement& s : statements) {
        int rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.slot, nullptr);
        if (rc != SQLITE_OK) {
            // A prefs table with the right columns but without its key constraint is not ours.
            *why = std::string("the prefs table does not fit: ") + sqlite3_errmsg(db_);
            return (rc & 0xff) == SQLITE_ERROR || IsDamage(rc) ? Outcome::Damaged : Outcome::Failed;
        }
    }
    return Outcome::Ok;
}

PrefStore::Outcome PrefStore::LoadValues(Values* loaded, std::string* why) {
    Values& values = *loaded;
    values.clear();
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &st, nullptr);
    int ignored = 0;
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                            sqlite3_column_bytes(st, 0));
            std::string kind(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            int type = sqlite3_column_type(st, 2);
            if (kind == "int" && type == SQLITE_INTEGER) {
                sqlite3_int64 v = sqlite3_column_int64(st, 2);
                if (v >= std::numeric_limits<int32_t>::min() &&
                    v <= std::numeric_limits<int32_t>::max()) {
                    values[key] = static_cast<int32_t>(v);
                    continue;
                }
            } else if (kind == "string" && type == SQLITE_TEXT) {
                const unsigned char* text = sqlite3_column_text(st, 2);
                values[key] =
                    std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(st, 2));
                continue;
            }
            ++ignored;  // written by hand with the wrong type; reads as missing
        }
        sqlite3_finalize(st);
        rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    if (rc != SQLITE_OK) {
        *why = std::string("reading the prefs table: ") + sqlite3_errmsg(db_);
        return IsDamage(rc) ? Outcome::Damaged : Outcome::Failed;
    }
    if (ignored > 0) {
        Log("Preference store " + path_ + ": ignored " + std::to_string(ignored) +
            " entries whose value does not match their kind");
    }
    return Outcome::Ok;
}

bool PrefStore::MoveAside(std::string* newPath, std::string* why) {
    const std::string base = path_ + ".damaged-" + Timestamp();
    std::string target = base;
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n) {
        target = base + "-" + std::to_string(n);
    }
    fs::rename(path_, target, ec);
    if (ec) {
        *why = ec.message();
        return false;
    }
    // The companions go too, under the matching names, so the moved store can still be opened
    // as it was, and so a fresh store never picks up an old log.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (!fs::exists(path_ + suffix, ec)) continue;
        fs::rename(path_ + suffix, target + suffix, ec);
        if (ec) {
            *why = "moved " + target + " but not its " + suffix + " file: " + ec.message();
            return false;
        }
    }
    *newPath = target;
    return true;
}

bool PrefStore::WaitForDisk(bool wait) {
    if (wait == !syncOff_) return true;
    if (Query(db_, wait ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF", nullptr) !=
        SQLITE_OK)
        return false;
    syncOff_ = !wait;
    return true;
}

bool PrefStore::SyncFirstPage() {
    if (firstPageSynced_) return true;
    // Without it a power cut could leave the file empty, and SQLite drops the log of an empty
    // file, commits and all.
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        !file || !file->pMethods || file->pMethods->xSync(file, SQLITE_SYNC_NORMAL) != SQLITE_OK)
        return false;
    firstPageSynced_ = true;
    return true;
}

void PrefStore::CloseDb() {
    // What was committed without waiting for the disk is synced by the checkpoint of the close.
    if (db_ && syncOff_ && path_ != ":memory:") WaitForDisk(true);
    for (sqlite3_stmt** st : {&upsert_, &erase_, &eraseAll_, &begin_, &commit_, &rollback_}) {
        sqlite3_finalize(*st);
        *st = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void PrefStore::Close() {
    if (batchDepth_ > 0) {
        batchDepth_ = 1;
        EndBatch();
    }
    startUp_ = false;
    Flush();
    if (unsavedCount() > 0 && !path_.empty() && path_ != ":memory:") {
        Log("Could not save " + std::to_string(unsavedCount()) +
            " changes to the preference store " + path_ + " before closing it");
    }
    wantWriter_ = false;
    SetCommitOffThread(false);
    CloseDb();
    cache_.clear();
    unsaved_.clear();
    wipeUnsaved_ = false;
    resaveSent_ = false;
}

int32_t PrefStore::GetInt(const std::string& key, int32_t def) const {
    auto it = cache_.find(key);
    if (it == cache_.end()) return def;
    const int32_t* v = std::get_if<int32_t>(&it->second);
    return v ? *v : def;
}

std::string PrefStore::GetString(const std::string& key, const std::string& def) const {
    auto it = cache_.find(key);
    if (it == cache_.end()) return def;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : def;
}

bool PrefStore::HasKey(const std::string& key) const {
    return cache_.count(key) > 0;
}

void PrefStore::SetCommitOffThread(bool on) {
    wantWriter_ = on;
    if (on == commitsOffThread()) return;
    if (on) {
        // Without a file yet, the writer starts once the file works.
        if (db_ && batchDepth_ == 0) StartWriter();
        return;
    }
    WaitUntilCommitted();
    Poll();
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    writer_.join();
}

void PrefStore::StartWriter() {
    for (auto* list : {&queue_, &taken_, &told_, &telling_, &batch_, &sending_})
        list->reserve(kListRoom);
    stop_ = false;
    writer_ = std::thread([this] { WriterLoop(); });
}

void PrefStore::WriterLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, with everything committed
        taken_.swap(queue_);
        writing_ = true;
        lock.unlock();
        CommitTaken();
        lock.lock();
        for (Write& w : taken_) told_.push_back(std::move(w));
        taken_.clear();
        writing_ = false;
        idle_.notify_all();
    }
}

void PrefStore::CommitTaken() {
    // Everything taken at once in one transaction: one fsync however many writes arrived, none
    // when every one is made again by the next start anyway (BeginStartUp). Either way the
    // writes committed before are synced with it (the log is one file, written in order).
    bool wait = std::any_of(taken_.begin(), taken_.end(), [](const Write& w) { return !w.again; });
    bool ok = WaitForDisk(wait) && (!wait || SyncFirstPage()) && Run(begin_);
    for (const Write& w : taken_) ok = ok && Execute(w);
    ok = ok && Run(commit_);
    if (ok) {
        for (Write& w : taken_) w.saved = true;
        return;
    }
    if (sqlite3_get_autocommit(db_) == 0) Run(rollback_);
    // One batch at a time, so that one that cannot be saved does not sink the others.
    size_t first = 0;
    for (size_t i = 0; i < taken_.size(); ++i) {
        if (!taken_[i].groupEnd) continue;
        wait = std::any_of(taken_.begin() + static_cast<long>(first),
                           taken_.begin() + static_cast<long>(i) + 1,
                           [](const Write& w) { return !w.again; });
        bool saved = WaitForDisk(wait) && (!wait || SyncFirstPage()) && Run(begin_);
        for (size_t j = first; j <= i; ++j) saved = saved && Execute(taken_[j]);
        saved = saved && Run(commit_);
        if (!saved) {
            std::string reason = sqlite3_errmsg(db_);
            if (sqlite3_get_autocommit(db_) == 0) Run(rollback_);
            std::lock_guard lock(mutex_);
            notes_.push_back(reason);
        }
        for (size_t j = first; j <= i; ++j) taken_[j].saved = saved;
        first = i + 1;
    }
}

void PrefStore::WaitUntilCommitted() {
    if (!commitsOffThread()) return;
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !writing_; });
}

void PrefStore::Flush() {
    WaitUntilCommitted();
    Poll();
    if (unsavedCount() == 0 || batchDepth_ > 0) return;
    // A lifecycle point: try the file now, not at the next second.
    Reopen(true);
    std::vector<Write> none;
    Send(none);
    WaitUntilCommitted();
    Poll();
}

void PrefStore::Poll() {
    Hear();
    if (unsavedCount() > 0 && batchDepth_ == 0 && !resaveSent_ &&
        std::chrono::steady_clock::now() >= nextTry_) {
        std::vector<Write> none;
        Send(none);
    }
}

void PrefStore::Hear() {
    if (!commitsOffThread()) return;
    {
        std::lock_guard lock(mutex_);
        telling_.swap(told_);
        noting_.swap(notes_);
    }
    Settle(telling_, noting_);
}

void PrefStore::Settle(std::vector<Write>& done, std::vector<std::string>& reasons) {
    bool failed = false;
    for (Write& w : done) {
        if (w.resave && w.groupEnd) resaveSent_ = false;
        if (!w.saved) {
            failed = true;
            if (w.deleteAll)
                wipeUnsaved_ = true;
            else
                unsaved_.insert(w.key);
            continue;
        }
        if (w.deleteAll) {
            // Everything before the wipe is gone from disk as from memory.
            wipeUnsaved_ = false;
            unsaved_.clear();
        } else {
            unsaved_.erase(w.key);
        }
        // A resave is news to the listener only where it differs from what it heard: it
        // never heard of an unsaved write, so each is told now.
        Committed(std::move(w));
    }
    done.clear();
    if (failed) {
        Unavailable("Could not save to the preference store " + path_ + ": " +
                    (reasons.empty() ? std::string("unknown error") : reasons.front()));
    } else if (failing_ && unsavedCount() == 0) {
        failing_ = false;
        Log("Preference store " + path_ + " can be written again; everything the game held is "
            "saved");
    }
    reasons.clear();
}

bool PrefStore::Reopen(bool now) {
    if (db_) return true;
    if (path_.empty() || path_ == ":memory:") return false;
    if (!now && std::chrono::steady_clock::now() < nextTry_) return false;
    nextTry_ = std::chrono::steady_clock::now() + kRetryEvery;
    std::string why;
    if (!OpenFile(true, &why)) {
        CloseDb();
        return false;
    }
    if (wantWriter_ && batchDepth_ == 0) StartWriter();
    return true;
}

void PrefStore::AddResave(std::vector<Write>& out) {
    if (unsavedCount() == 0 || resaveSent_) return;
    size_t first = out.size();
    if (wipeUnsaved_) {
        out.push_back({std::string(), true, true, 0});
        for (auto& [key, value] : cache_) out.push_back({key, false, false, value});
    } else {
        for (const std::string& key : unsaved_) {
            auto it = cache_.find(key);
            if (it == cache_.end())
                out.push_back({key, true, false, 0});
            else
                out.push_back({key, false, false, it->second});
        }
    }
    for (size_t i = first; i < out.size(); ++i) {
        out[i].resave = true;
        out[i].groupEnd = i + 1 == out.size();
    }
    resaveSent_ = out.size() > first;
}

void PrefStore::Send(std::vector<Write>& writes) {
    if (path_ == ":memory:" && !db_) {
        // An in-memory store that could not be made: memory is all there is.
        for (Write& w : writes) Committed(std::move(w));
        writes.clear();
        return;
    }
    Hear();
    if (!Reopen(false)) {
        for (Write& w : writes) {
            if (w.deleteAll) {
                wipeUnsaved_ = true;
                unsaved_.clear();
            } else {
                unsaved_.insert(w.key);
            }
        }
        writes.clear();
        return;
    }
    std::vector<Write>& group = commitsOffThread() ? queue_ : taken_;
    std::unique_lock lock(mutex_, std::defer_lock);
    if (commitsOffThread()) lock.lock();
    // What was unsaved goes first, in its own transaction (or with the rest in the same one).
    AddResave(group);
    for (Write& w : writes) group.push_back(std::move(w));
    writes.clear();
    if (commitsOffThread()) {
        lock.unlock();
        wake_.notify_one();
        return;
    }
    if (group.empty()) return;
    nextTry_ = std::chrono::steady_clock::now() + kRetryEvery;
    CommitTaken();
    std::vector<std::string> reasons;
    reasons.swap(notes_);
    Settle(taken_, reasons);
    notes_.swap(reasons);
    notes_.clear();
}

void PrefStore::SetInt(const std::string& key, int32_t v) {
    cache_[key] = v;
    Persist({key, false, false, v});
}

void PrefStore::SetString(const std::string& key, const std::string& v) {
    cache_[key] = v;
    Persist({key, false, false, v});
}

void PrefStore::DeleteKey(const std::string& key) {
    cache_.erase(key);
    Persist({key, true, false, 0});
}

void PrefStore::DeleteAll() {
    cache_.clear();
    Persist({std::string(), true, true, 0});
}

bool PrefStore::Run(sqlite3_stmt* st) {
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE;
}

bool PrefStore::Execute(const Write& w) {
    sqlite3_stmt* st = nullptr;
    if (w.deleteAll) {
        st = eraseAll_;
    } else if (w.erased) {
        st = erase_;
        sqlite3_bind_text(st, 1, w.key.data(), static_cast<int>(w.key.size()), SQLITE_STATIC);
    } else {
        st = upsert_;
        sqlite3_bind_text(st, 1, w.key.data(), static_cast<int>(w.key.size()), SQLITE_STATIC);
        if (const int32_t* i = std::get_if<int32_t>(&w.value)) {
            sqlite3_bind_text(st, 2, "int", 3, SQLITE_STATIC);
            sqlite3_bind_int(st, 3, *i);
        } else {
            const std::string& s = std::get<std::string>(w.value);
            sqlite3_bind_text(st, 2, "string", 6, SQLITE_STATIC);
            sqlite3_bind_text(st, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
    }
    return Run(st);
}

void PrefStore::Persist(Write w) {
    if (batchDepth_ > 0) {
        w.groupEnd = false;
        w.again = startUp_;
        batch_.push_back(std::move(w));  // sent whole at the batch's end
        return;
    }
    sending_.push_back(std::move(w));
    Send(sending_);
}

void PrefStore::Committed(Write w) {
    if (!listener_) return;
    nlohmann::json value;
    if (!w.erased) {
        if (const int32_t* i = std::get_if<int32_t>(&w.value)) {
            value = *i;
        } else {
            value = std::get<std::string>(w.value);
        }
    }
    listener_(w.key, value, w.deleteAll);
}

void PrefStore::BeginBatch() {
    ++batchDepth_;
}

void PrefStore::BeginStartUp() {
    if (batchDepth_ == 0) startUp_ = true;  // inside another batch its writes are that batch's
    BeginBatch();
}

void PrefStore::EndStartUp() {
    EndBatch();
    if (batchDepth_ == 0) startUp_ = false;
}

void PrefStore::EndBatch() {
    if (batchDepth_ == 0) {
        Log("Preference store: EndBatch without BeginBatch");
        return;
    }
    if (--batchDepth_ > 0 || batch_.empty()) return;
    // Both or neither: the batch is one transaction, and if it fails it stays unsaved whole
    // and is saved whole with the rest.
    batch_.back().groupEnd = true;
    Send(batch_);
    if (wantWriter_ && db_ && !commitsOffThread()) StartWriter();
}
