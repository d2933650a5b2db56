#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <thread>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The player's stored data: integer and string values under case-sensitive keys, in one SQLite
// file in the user's data folder. Reads come from a memory copy, so a frame never waits on the
// disk. By default every write is committed (WAL journal, synchronous=FULL) before the call
// returns, so progress survives a kill or a power cut.
//
// With commits off the frame loop (SetCommitOffThread), a write returns at once and a writer
// thread commits what has been handed to it, in order, each batch whole in one transaction
// (several writes that arrive together share one). A commit with its fsync takes 0.1 to 1 ms on
// a desktop disk and far longer on a phone's flash, more than a frame has. What a killed process
// keeps: every write whose commit had returned, that is everything but the writes handed over
// in about the last commit's time (normally the last frame's); never half a batch. Flush waits
// until everything handed over is committed: the game calls it when it is paused or goes to the
// background, and Close does it too.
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

    // Moves commits to a writer thread (true) or back to the caller (false, after a Flush).
    // Turned on after Open, by the frame loop's owner.
    void SetCommitOffThread(bool on);
    bool commitsOffThread() const { return writer_.joinable(); }
    // Waits until every write handed to the writer is committed, then tells the listener.
    void Flush();
    // The waiting part of Flush, safe from any thread (the platform's lifecycle callback going
    // to the background); the listener hears at the next Poll.
    void WaitUntilCommitted();
    // Tells the listener (and the logger) of what the writer has committed since; the frame
    // loop calls it once a frame. Nothing to do without a writer thread.
    void Poll();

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

    // Called after each write is committed; inside a batch, after EndBatch, in write order; on
    // the game's thread (with a writer thread, from Poll or Flush).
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
        bool groupEnd = true;  // the last write of its batch (a lone write is a batch of one)
        bool saved = false;    // committed by the writer thread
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
    bool Execute(const Write& w);  // runs the write's statement; false if it failed
    void WriterLoop();
    void CommitTaken();  // the writer's commit of taken_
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

    // Commits off the frame loop. queue_, told_ and notes_ are shared with the writer under
    // mutex_; taken_ is the writer's own. Each list keeps its room across swaps.
    std::thread writer_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::vector<Write> queue_, taken_, told_, telling_, batch_;
    std::vector<std::string> notes_, noting_;  // log lines of the writer, for the game's thread
    bool stop_ = false;
    bool writing_ = false;
    WriteListener listener_;
    std::function<void(const std::string&)> log_;
};
