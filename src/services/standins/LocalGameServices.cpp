/*
 * Stands in for the game services and the social platform with one local player, keeping the
 * sign-in state in memory and the scores in SQLite. Authenticate only queues a request; Update
 * answers it when its delay is over and sets signedIn_, without which ReportScore fails and
 * ShowLeaderboardUI does nothing. The database is opened by the first method that needs it,
 * through OpenDb, and the later statements go through Run.
 */
#include "services/standins/LocalGameServices.h"

#include <sqlite3.h>

#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Trace.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/PrefStore.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIScreens.h"
#include "services/ServiceUi.h"
#include "services/standins/TakeDue.h"

REGISTER_COMPONENT(LocalGameServices);

namespace {
// Run at each open, so both tables are created only if absent. A new id is higher than those in
// the table, which lets queries use it to rank the earlier of two equal scores first.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS leaderboard ("
    " id INTEGER PRIMARY KEY, board TEXT NOT NULL, player TEXT NOT NULL,"
    " score INTEGER NOT NULL, reported_at INTEGER NOT NULL DEFAULT (strftime('%s','now')));"
    "CREATE TABLE IF NOT EXISTS leaderboard_player (name TEXT PRIMARY KEY NOT NULL);";

// One statement with its text arguments bound (never pasted into the SQL), run to its end;
// each result row goes to row.
bool Run(sqlite3* db, const char* sql, const std::vector<std::string>& texts,
         const std::vector<std::int64_t>& ints = {},
         const std::function<void(sqlite3_stmt*)>& row = nullptr) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return false;
    // Placeholders are numbered from 1 and filled with the texts first, then the integers, so the
    // SQL must put its text marks before its integer ones. In the score insert, board is 1, player
    // 2 and score 3.
    int i = 1;
    for (const std::string& t : texts) sqlite3_bind_text(st, i++, t.c_str(), -1, SQLITE_TRANSIENT);
    for (std::int64_t v : ints) sqlite3_bind_int64(st, i++, v);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        if (row) row(st);
    sqlite3_finalize(st);
    // An error such as a locked file also ends the loop, but with another code, so true means the
    // statement ran to its end.
    return rc == SQLITE_DONE;
}
}  // namespace

void LocalGameServices::Awake() {
    if (!RegisterFirst()) return;
    GameServicesSdk::Install(this);
    ServiceUi::OnClick(gameObject(), "ButtonCloseLeaderboard", [] { UIScreens::Hide(kScreen); });
}

void LocalGameServices::OnDestroy() {
    // Both registries hold a bare pointer to this object. Each is cleared only if it still points
    // here, so a service installed later by someone else stays.
    if (GameServicesSdk::Get() == this) GameServicesSdk::Install(nullptr);
    if (SocialPlatform::Get() == this) SocialPlatform::Install(nullptr);
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool LocalGameServices::OpenDb() {
    // One attempt only: after a failed open, or after OnDestroy, dbTried_ stays set and later
    // calls return false at once instead of trying and logging again.
    if (db_ || dbTried_) return db_ != nullptr;
    dbTried_ = true;
    // The player's store file: its prefs table is the store's, these two tables are ours.
    PrefStore* store = PlayerPrefs::store();
    // Without a store file the scores go to an in-memory database, which works the same but is
    // lost when it is closed.
    std::string path = store && !store->path().empty() ? store->path() : ":memory:";
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        Debug::Log("LocalGameServices: cannot open " + path + ": " + sqlite3_errmsg(db_));
        // SQLite usually hands out a connection even when opening fails. It carries the error
        // message, so it is closed only after the message has been read.
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    // If another connection holds the file's lock, SQLite retries for up to 2000 ms before a
    // statement fails as busy.
    sqlite3_busy_timeout(db_, 2000);
    if (sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        Debug::Log(std::string("LocalGameServices: no leaderboard table: ") + sqlite3_errmsg(db_));
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    return true;
}

bool LocalGameServices::KnownPlayer() {
    bool known = false;
    if (OpenDb())
        Run(db_, "SELECT 1 FROM leaderboard_player WHERE name = ?", {kPlayerName}, {},
            [&](sqlite3_stmt*) { known = true; });
    // Stays false when the database cannot be opened, so a silent sign-in then fails.
    return known;
}

void LocalGameServices::RememberPlayer() {
    if (OpenDb())
        Run(db_, "INSERT OR IGNORE INTO leaderboard_player (name) VALUES (?)", {kPlayerName});
}

void LocalGameServices::Authenticate(std::function<void(bool)> done, bool silent) {
    // The entry holds the moment it falls due: a request made at 10.0 s is due at 10.8 s. done
    // does not run inside this call.
    pending_.push_back({Time::realtimeSinceStartup() + kSignInSeconds, silent, std::move(done)});
}

void LocalGameServices::Update() {
    if (pending_.empty()) return;
    float now = Time::realtimeSinceStartup();
    // An interactive request succeeds in any case: the comma expression below stores the name and
    // then yields true, even if the database did not open.
    for (PendingSignIn& p : TakeDue(pending_, now)) {
        // A silent sign-in has no screen to ask on: it works for a player known here.
        bool ok = p.silent ? KnownPlayer() : (RememberPlayer(), true);
        // Set before the callback runs, so done can report a score at once. A failed silent
        // attempt does not undo an earlier sign-in.
        if (ok) signedIn_ = true;
        if (debugLog_)
            Debug::Log(std::string("LocalGameServices: ") + (p.silent ? "silent " : "") +
                       "sign-in " + (ok ? "as " + std::string(kPlayerName) : "failed"));
        if (p.done) p.done(ok);
    }
}

void LocalGameServices::ReportScore(std::int64_t score, const std::string& leaderboardId,
                                    std::function<void(bool)> done) {
    // The conditions run left to right, so a report made while signed out neither opens the
    // database nor writes to it.
    bool ok = signedIn_ && OpenDb() &&
              Run(db_, "INSERT INTO leaderboard (board, player, score) VALUES (?, ?, ?)",
                  {leaderboardId, kPlayerName}, {score});
    // The board shows its best ten: the rows past them would only grow the store file (and the
    // pages read for the board) with every game played.
    if (ok)
        Run(db_,
            "DELETE FROM leaderboard WHERE board = ? AND id NOT IN (SELECT id FROM leaderboard"
            " WHERE board = ? ORDER BY score DESC, id LIMIT ?)",
            {leaderboardId, leaderboardId}, {kRows});
    // The result is that of the insert alone. If a board's ten scores are all above 300 and 300 is
    // reported, the trim removes that new row again, yet done gets true. Unlike a sign-in, done
    // runs before this method returns.
    if (done) done(ok);
}

std::vector<LocalGameServices::Row> LocalGameServices::Best(const std::string& board, int count) {
    std::vector<Row> rows;
    if (!OpenDb()) return rows;
    // The board name is bound twice, once for the test that switches the filter off and once for
    // the filter itself.
    Run(db_,
        "SELECT player, score FROM leaderboard WHERE ? = '' OR board = ?"
        " ORDER BY score DESC, id LIMIT ?",
        {board, board}, {count}, [&](sqlite3_stmt* st) {
            // The pointer can be null and is valid only until the next step, so the text is copied
            // into the row here.
            const unsigned char* p = sqlite3_column_text(st, 0);
            rows.push_back(
                {p ? reinterpret_cast<const char*>(p) : "", sqlite3_column_int64(st, 1)});
        });
    return rows;
}

void LocalGameServices::FillScreen() {
    GameObject* screen = ServiceUi::Find(gameObject(), kScreen);
    std::vector<Row> rows = Best(defaultBoard_, kRows);
    // Goes through all ten labels, not just the filled ones, to wipe text from an earlier showing.
    // With 3 scores, rows 0 to 2 read 1. to 3. and rows 3 to 9 are blanked.
    for (int i = 0; i < kRows; ++i) {
        Text* t = ServiceUi::FindText(screen, "leaderboardRow" + std::to_string(i));
        if (!t) continue;
        t->SetText(i < static_cast<int>(rows.size())
                       ? std::to_string(i + 1) + ".  " + rows[i].player + "   " +
                             std::to_string(rows[i].score)
                       : "");
    }
    if (GameObject* empty = ServiceUi::Find(screen, "leaderboardEmpty"))
        empty->SetActive(rows.empty());
}

void LocalGameServices::ShowLeaderboardUI() {
    if (!signedIn_) return;
    // Filled before it is shown, so the screen does not come up with the rows of an earlier
    // showing.
    FillScreen();
    UIScreens::Show(kScreen);
}

SocialPlatform::LocalUser LocalGameServices::localUser() const {
    // Signed out, the name and id stay empty; underage keeps its default of false in both cases.
    LocalUser u;
    u.authenticated = signedIn_;
    if (signedIn_) {
        u.userName = kPlayerName;
        u.id = "local:1";
    }
    return u;
}
