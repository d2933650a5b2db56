#pragma once
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The player's stored data: integer and string values under case-sensitive keys, in one SQLite
// file in the user's data folder. Reads come from a memory copy, so a frame never waits on the
// disk; every write is committed (WAL journal, synchronous=FULL) before the call returns, so
// progress survives a kill or a power cut.
class PrefStore {
  public:
    // Told of every write once it is committed. value is the int or string written, null for a
    // deleted key and for a wipe (deleteAll true, key empty).
    using WriteListener =
        std::function<void(const std::string& key, const nlohmann::json& value, bool deleteAll)>;

    PrefStore();
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // Opens or creates the store file, creating missing folders. A file that is not a readable
    // store is moved aside ("<path>.damaged-YYYYMMDD-HHMMSS", with its -wal / -shm files; never
    // deleted), one line says so through the logger, and a fresh store starts at path. Returns
    // false, with the reason in *error, when no store can be had there: a folder that cannot be
    // created, a read-only location, a store locked by another program.
    bool Open(const std::string& path, std::string* error);
    // A store that lives in memory only, for tests and tools.
    void OpenInMemory();
    // Commits an unfinished batch and closes. Afterwards the store is empty and writes live in
    // memory only.
    void Close();
    bool isOpen() const { return db_ != nullptr; }

    int32_t GetInt(const std::string& key, int32_t def = 0) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;
    bool HasKey(const std::string& key) const;

    void SetInt(const std::string& key, int32_t v);
    void SetString(const std::string& key, const std::string& v);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes between BeginBatch and EndBatch are committed together (a purchase that takes the
    // money and unlocks the car). Batches nest; the outermost EndBatch commits.
    void BeginBatch();
    void EndBatch();

    // Called after each write is committed; inside a batch, after EndBatch, in write order.
    void SetWriteListener(WriteListener l) { listener_ = std::move(l); }
    // Where the store says what went wrong (damage found, a write that failed). Defaults to
    // stderr.
    void SetLogger(std::function<void(const std::string&)> log) { log_ = std::move(log); }

    const std::string& path() const { return path_; }
    // The new name of the damaged file that the last Open moved aside; empty if none, so the
    // game can tell the player once.
    const std::string& movedAsidePath() const { return movedAside_; }

    // The store file in the user's data folder (SDL_GetPrefPath), or ./prefs.db without one.
    static std::string DefaultPath();

  private:
    using Value = std::variant<int32_t, std::string>;
    enum class Outcome { Ok, Damaged, Failed };
    struct Write {
        std::string key;
        bool erased;  // a deleted key, or the wipe when deleteAll
        bool deleteAll;
        Value value;
    };

    Outcome OpenDb(const std::string& file, std::string* why);
    Outcome CheckExisting(std::string* why);
    Outcome Prepare(std::string* why);
    Outcome LoadCache(std::string* why);
    void CloseDb();
    bool MoveAside(std::string* newPath, std::string* why);
    void Persist(Write w);
    void Committed(Write w);
    bool Run(sqlite3_stmt* st);
    void Log(const std::string& line) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* eraseAll_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;

    std::unordered_map<std::string, Value> cache_;
    std::string path_;
    std::string movedAside_;
    int batchDepth_ = 0;
    bool inTransaction_ = false;
    bool batchFailed_ = false;
    std::vector<Write> pending_;
    WriteListener listener_;
    std::function<void(const std::string&)> log_;
};
