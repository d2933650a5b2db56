#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The player's stored data: integer and string values under case-sensitive keys, in one SQLite
// file in the user's data folder. Reads come from a memory copy, so a frame never waits on the
// disk, and the memory copy is what the game holds and shows. By default every write is
// committed (WAL journal, synchronous=FULL) before the call returns, so progress survives a kill
// or a power cut.
//
// With commits off the frame loop (SetCommitOffThread), a write returns at once and a writer
// thread commits what has been handed to it, in order, each batch whole in one transaction
// (several writes that arrive together share one). A commit with its fsync takes 0.1 to 1 ms on
// a desktop disk and far longer on a phone's flash, more than a frame has. What a killed process
// keeps: every write whose commit had returned, that is everything but the writes handed over
// in about the last commit's time (normally the last frame's); never half a batch. Flush waits
// until everything handed over is committed: the game calls it when it is paused or goes to the
// background, and Close does it too.
//
// A store that cannot be written never stops the game. Whether the file cannot be opened at all
// (a read-only or full disk, a lock held by another program, a folder in its place) or a commit
// fails later, the rule is the same on both paths: the game keeps the value in memory, the key
// is marked unsaved, one log line and one notice for the player say so, and the file is tried
// again at the next write, at Poll (at most once a second) and at Flush. Once it works,
// everything unsaved goes in one transaction, before the write that found it working.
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

    // Opens or creates the store file, creating missing folders (0700; the file is 0600). A file
    // that is not a readable store is moved aside ("<path>.damaged-YYYYMMDD-HHMMSS", with its
    // -wal / -shm files; never deleted), one line says so through the logger, and a fresh store
    // starts at path. Returns false, with the reason in *error, when the file cannot be used
    // now: a folder that cannot be created, a read-only or full location, a store locked by
    // another program. The store then plays on in memory, seeded from whatever of the file could
    // be read, and keeps trying the file (see above).
    bool Open(const std::string& path, std::string* error);
    // A store that lives in memory only, for tests and tools.
    void OpenInMemory();
    // Commits an unfinished batch and closes. Afterwards the store is empty and writes live in
    // memory only.
    void Close();
    // The file is in use (false: the store lives in memory until the file works).
    bool isOpen() const { return db_ != nullptr; }
    // Keys whose value in memory is not on disk yet (a wipe not on disk counts as one more).
    size_t unsavedCount() const { return unsaved_.size() + (wipeUnsaved_ ? 1 : 0); }
    // What to tell the player, once each time saving stops working; empty when nothing is new.
    std::string TakeNotice();

    // Moves commits to a writer thread (true) or back to the caller (false, after a Flush).
    // Turned on after Open, by the frame loop's owner.
    void SetCommitOffThread(bool on);
    bool commitsOffThread() const { return writer_.joinable(); }
    // Waits until every write handed to the writer is committed, then tells the listener; tries
    // the file again for what is unsaved.
    void Flush();
    // The waiting part of Flush, safe from any thread (the platform's lifecycle callback going
    // to the background); the listener hears at the next Poll.
    void WaitUntilCommitted();
    // Tells the listener (and the logger) of what the writer has committed since, and tries the
    // file again (at most once a second) while something is unsaved; the frame loop calls it
    // once a frame.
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

    // The writes a start makes before its first frame (a first start's values, stored values
    // put right, the first start's language): one batch, committed at EndStartUp without waiting
    // for the disk, since each is made from what is stored and from the device, so the next
    // start makes it again. A killed process keeps them like any commit; a power cut may take
    // them (whole, never half, never a commit before or after them). The next commit that waits
    // for the disk, or Close, makes them durable with it. Other batches in between are part of it.
    void BeginStartUp();
    void EndStartUp();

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
        bool saved = false;    // committed
        bool resave = false;   // part of the group that saves what was unsaved
        bool again = false;    // made again by the next start: its commit need not wait
    };
    using Values = std::unordered_map<std::string, Value>;

    bool OpenFile(bool again, std::string* why);
    Outcome OpenDb(const std::string& file, Values* loaded, std::string* why);
    Outcome CheckExisting(std::string* why);
    Outcome Prepare(std::string* why);
    Outcome LoadValues(Values* loaded, std::string* why);
    bool ReadCopy(Values* loaded);
    void Adopt(Values loaded, bool again);
    void CloseDb();
    // Commits wait for the disk (synchronous=FULL) or not; false when SQLite refused.
    bool WaitForDisk(bool wait);
    // A new file's first page, written at its set-up without a sync, to the disk.
    bool SyncFirstPage();
    bool MoveAside(std::string* newPath, std::string* why);
    void Persist(Write w);
    void Send(std::vector<Write>& writes);
    void AddResave(std::vector<Write>& out);
    bool Reopen(bool now);
    void Hear();  // settles what the writer has committed since
    void Settle(std::vector<Write>& done, std::vector<std::string>& reasons);
    void Unavailable(const std::string& why);
    void StartWriter();
    void Committed(Write w);
    bool Run(sqlite3_stmt* st);
    bool Execute(const Write& w);  // runs the write's statement; false if it failed
    void WriterLoop();
    void CommitTaken();  // commits taken_, marking each write saved or not
    void Log(const std::string& line) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* eraseAll_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;

    Values cache_;
    std::string path_;
    std::string movedAside_;
    int batchDepth_ = 0;
    bool startUp_ = false;          // the open batch is the start's (BeginStartUp)
    bool syncOff_ = false;          // commits do not wait for the disk now
    bool firstPageSynced_ = true;   // a new file's first page is on the disk
    std::vector<Write> batch_;  // the writes of the open batch, sent whole at its end
    std::vector<Write> sending_;

    // What is in memory but not on disk, and the state of the outage.
    std::unordered_set<std::string> unsaved_;
    bool wipeUnsaved_ = false;
    bool resaveSent_ = false;   // a resave group is with the writer
    bool failing_ = false;      // the current outage has been told
    std::string notice_;
    std::chrono::steady_clock::time_point nextTry_{};
    bool wantWriter_ = false;

    // Commits off the frame loop. queue_, told_ and notes_ are shared with the writer under
    // mutex_; taken_ is the writer's own. Each list keeps its room across swaps.
    std::thread writer_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::vector<Write> queue_, taken_, told_, telling_;
    std::vector<std::string> notes_, noting_;  // log lines of the writer, for the game's thread
    bool stop_ = false;
    bool writing_ = false;
    WriteListener listener_;
    std::function<void(const std::string&)> log_;
};
