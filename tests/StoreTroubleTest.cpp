// Damaged and unusable stores, run as the real program: each starts the game and plays, says
// what happened in one line, keeps a damaged file aside and loses nothing that could be read.
// The run earns 3 x 1000 on the developer panel, so its summary shows what the game holds.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Starts the game binary through a shell on a store that is damaged, locked or out of room, and
// judges it by its exit status, the JSON summary on stdout and the text on stderr. A case first
// makes its trouble in a fresh folder and hands back the store flags; Play then runs the program
// with the tap script and fills a GameRun. The expected balance is the earned sum plus whatever
// Money could be read: 3040 when the stored 40 survives, 3000 when it does not. Permissions and
// mounts are undone before the folders are deleted.
struct GameRun {
    int status = -1;
    nlohmann::json summary;
    std::string err;
};

// Reads in binary so that files can be compared byte for byte. A file that cannot be opened gives
// an empty string.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Creates the database file if there is none. The error text belongs to the handle, so it is read
// before the close.
void Sql(const fs::path& db, const std::string& sql) {
    sqlite3* h = nullptr;
    sqlite3_open(db.c_str(), &h);
    EXPECT_EQ(sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(h);
    sqlite3_close(h);
}

// The CHECK looks at the kind column alone, and value has no declared type, so SQLite accepts a
// value that does not match its kind. The case with rows of the wrong kind relies on this.
constexpr const char* kStoreWithMoney =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL CHECK (kind IN "
    "('int','string')), value NOT NULL);"
    "INSERT INTO prefs VALUES('IsGameStartedFirstTime','int',0),('Level','int',2),"
    "('Money','int',40),('ChoosingCar','int',1);";

// Root writes through permissions: the read-only cases run the game as a plain user then.
const bool kRoot = ::geteuid() == 0;

class StoreTrouble : public testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("farelane-trouble-" + std::to_string(getpid()));
        // The process id keeps parallel runs apart; the removal clears what an earlier process
        // with the same id may have left.
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::permissions(dir, fs::perms::all);  // the plain user's runs write here too
        script = dir / "earn.json";
        // The unnamed stream closes at the end of the statement, so the script is fully written
        // before a game reads it.
        std::ofstream(script) << R"([{"t":1.5,"tap":"ButtonAddMoney"},)"
                                 R"({"t":1.6,"tap":"ButtonAddMoney"},)"
                                 R"({"t":1.7,"tap":"ButtonAddMoney"}])";
        fs::permissions(script, fs::perms::all);
    }
    void TearDown() override {
        // Unmounted first, because a folder with something mounted on it cannot be removed.
        // MNT_DETACH works even while a file in it is still open.
        if (mounted) ::umount2(mounted->c_str(), MNT_DETACH);
        fs::remove_all(dir);
    }

    // The prefix goes directly in front of the program, so it can be a wrapping command such as
    // setpriv or a shell statement such as ulimit that holds for the rest of the line. Messages go
    // to a file of their own, which leaves nothing but the program's stdout in the pipe.
    GameRun Play(const std::string& storeArgs, const std::string& prefix = "") {
        const fs::path err = dir / "err.txt";
        std::string cmd = prefix + std::string(FARELANE_BINARY) +
                          " --headless --dev --frames 200 --input " + script.string() + " " +
                          storeArgs + " 2>" + err.string();
        GameRun r;
        FILE* p = popen(cmd.c_str(), "r");
        std::string out;
        std::array<char, 4096> buf{};
        // Reads to the end before pclose, so the program is not left blocked on a full pipe.
        for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
        int st = pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        // Without exceptions, output that is not JSON becomes a discarded value, which is no
        // object; the caller can then fail with the program's messages.
        r.summary = nlohmann::json::parse(out, nullptr, false);
        r.err = Slurp(err);
        return r;
    }

    // A small file system of its own; false where mounting is not allowed.
    bool Mount(const fs::path& at, const char* size) {
        fs::create_directories(at);
        std::string opts = std::string("size=") + size + ",mode=0777";
        if (::mount("tmpfs", at.c_str(), "tmpfs", 0, opts.c_str()) != 0) return false;
        // Holds one path, and TearDown unmounts just that one, so a test can mount once.
        mounted = at;
        return true;
    }

    fs::path dir, script;
    std::optional<fs::path> mounted;
};

TEST_F(StoreTrouble, EachStartsSaysWhatHappenedAndKeepsWhatCouldBeRead) {
    const std::string plainUser = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    struct Case {
        const char* name;
        // Makes the trouble; returns the store flags.
        std::function<std::string(const fs::path&)> make;
        const char* says;
        int money;            // the balance the run ends with: what was readable + 3000
        bool movedAside;      // a damaged file kept under a new name
        // The read-only cases pass kRoot here: root switches to the plain user, while anyone else
        // already is one.
        bool asPlainUser = false;
    };
    auto store = [](const fs::path& d) { return d / "prefs.db"; };
    const Case cases[] = {
        {"random bytes",
         [&](const fs::path& d) {
             std::string bytes;
             // A fixed pattern, so each run sees the same bytes: 7, 138, 13 and so on. As 131 is
             // odd, it goes through all 256 values before it repeats.
             for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((i * 131 + 7) % 256);
             std::ofstream(store(d), std::ios::binary) << bytes;
             return "--prefs " + store(d).string();
         },
         "was damaged", 3000, true},
        {"a truncated store",
         [&](const fs::path& d) {
             Sql(store(d), kStoreWithMoney);
             std::string big = "INSERT INTO prefs VALUES";
             // 300 rows of 100 characters make over 30,000 bytes, so the table spreads over
             // several pages.
             for (int i = 0; i < 300; ++i)
                 big += std::string(i ? "," : "") + "('k" + std::to_string(i) + "','string','" +
                        std::string(100, 'x') + "')";
             Sql(store(d), big + ";");
             // Keeps the first third: the SQLite header is still there, but pages it counts on are
             // cut off.
             fs::resize_file(store(d), fs::file_size(store(d)) / 3);
             return "--prefs " + store(d).string();
         },
         "was damaged", 3000, true},
        {"another program's database",
         [&](const fs::path& d) {
             // A healthy SQLite file without a prefs table. It counts as damaged too and is moved
             // aside, not written into.
             Sql(store(d), "CREATE TABLE scores(name TEXT, points INT);");
             return "--prefs " + store(d).string();
         },
         "was damaged", 3000, true},
        {"rows of the wrong kind",
         [&](const fs::path& d) {
             // Text kind with a number, and int kind with text: two entries to ignore. The Money
             // row beside them still counts, hence 3040, and the file stays in place.
             Sql(store(d), std::string(kStoreWithMoney) +
                               "INSERT INTO prefs VALUES('SumMoney','string',5),"
                               "('Sound','int','loud');");
             return "--prefs " + store(d).string();
         },
         "ignored 2 entries", 3040, false},
        {"a read-only store file",
         [&](const fs::path& d) {
             Sql(store(d), kStoreWithMoney);
             fs::permissions(store(d), fs::perms::owner_read | fs::perms::group_read |
                                           fs::perms::others_read);
             return "--prefs " + store(d).string();
         },
         "the game goes on", 3040, false, kRoot},
        {"a read-only folder",
         [&](const fs::path& d) {
             fs::create_directories(d / "ro");
             Sql(d / "ro" / "prefs.db", kStoreWithMoney);
             // The file itself stays writable and just the folder is closed: SQLite has to create
             // its journal or log beside the database, so saving fails all the same.
             fs::permissions(d / "ro" / "prefs.db", fs::perms::all);
             fs::permissions(d / "ro", fs::perms::owner_read | fs::perms::owner_exec |
                                           fs::perms::others_read | fs::perms::others_exec);
             return "--data-dir " + (d / "ro").string();
         },
         "the game goes on", 3040, false, kRoot},
        {"a folder in the file's place",
         [&](const fs::path& d) {
             // The child makes the folder non-empty, so it cannot be removed or replaced in one
             // simple step.
             fs::create_directories(store(d) / "x");
             return "--prefs " + store(d).string();
         },
         "is a folder, not a file", 3000, false},
        {"--data-dir naming a file",
         [&](const fs::path& d) {
             std::ofstream(d / "file") << "x";
             return "--data-dir " + (d / "file").string();
         },
         "Cannot create the folder", 3000, false},
        {"a file-size limit",
         [&](const fs::path& d) { return "--prefs " + store(d).string(); },
         "the game goes on", 3000, false},
    };
    // The plain user needs to reach the program and its content (not so under a private home).
    const bool plainUserRuns =
        !kRoot || Play("--prefs " + (dir / "probe.db").string(), plainUser).status == 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The probe for the plain user runs only under root; elsewhere plainUserRuns is true and
        // nothing is skipped.
        if (c.asPlainUser && !plainUserRuns) {
            std::printf("skipped \"%s\": a plain user cannot run the program here\n", c.name);
            continue;
        }
        fs::path d = dir / "case";
        // A new folder for each case, so a file moved aside by one case is not found by the next.
        fs::remove_all(d);
        fs::create_directories(d);
        fs::permissions(d, fs::perms::all);
        std::string flags = c.make(d);
        // Taken after the trouble is made and before the game runs, so it holds the damaged bytes.
        // It stays empty where the store is missing or is a folder.
        const std::string before = fs::is_regular_file(store(d)) ? Slurp(store(d)) : "";
        std::string prefix = c.asPlainUser ? plainUser : "";
        // This case is recognised by its name, and its make function does no damage itself;
        // renaming it there alone would leave the run without a limit. Two blocks are 1 or 2 KiB
        // depending on the shell, less than one default SQLite page of 4096 bytes. Crossing the
        // limit raises SIGXFSZ, which by default ends a process, so status 0 matters here.
        if (std::string(c.name) == "a file-size limit") prefix = "ulimit -f 2; ";
        GameRun r = Play(flags, prefix);
        EXPECT_EQ(r.status, 0) << r.err;
        // An ASSERT, because looking up "money" in a discarded value would throw. It ends the
        // whole test, not just this case.
        ASSERT_TRUE(r.summary.is_object()) << r.err;
        EXPECT_EQ(r.summary["money"], c.money) << "what the game holds";
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        int storeLines = 0;
        std::istringstream lines(r.err);
        // The first letter is left out of the search so that both "Preference store" and
        // "preference store" match.
        for (std::string l; std::getline(lines, l);)
            storeLines += l.find("reference store") != std::string::npos;
        EXPECT_LE(storeLines, 2) << "what happened, and what it means at the end: " << r.err;
        bool aside = false;
        for (const auto& e : fs::directory_iterator(d)) {
            if (e.path().filename().string().find(".damaged-") == std::string::npos) continue;
            aside = true;
            // A -wal or -shm file may be moved along with the store. The bytes in before are those
            // of the main file, so the companions are not compared.
            if (e.path().extension() != ".db-wal" && e.path().string().find("-wal") ==
                                                          std::string::npos &&
                e.path().string().find("-shm") == std::string::npos)
                EXPECT_EQ(Slurp(e.path()), before) << "kept as it was";
        }
        // Checked both ways: a store that is merely read-only or has a few bad rows must not be
        // moved.
        EXPECT_EQ(aside, c.movedAside);
        fs::permissions(d, fs::perms::all);
        // Without write permission on this folder a plain user could not delete the file in it,
        // and the next remove_all would fail.
        if (fs::exists(d / "ro")) fs::permissions(d / "ro", fs::perms::all);
    }
}

// A full disk at start, and one that fills in the middle of play (the log grows with each
// commit): the game plays on with all it earned, and says so once.
TEST_F(StoreTrouble, AFullDiskAtStartOrMidPlayLosesNothingTheGameHolds) {
    fs::path disk = dir / "disk";
    if (!Mount(disk, "64k")) GTEST_SKIP() << "no permission to mount a small file system";
    Sql(disk / "prefs.db", kStoreWithMoney);
    {
        std::ofstream filler(disk / "filler", std::ios::binary);
        std::string block(4096, 'f');
        // The flush after each block pushes it to the disk, so the loop ends at the first block
        // that no longer fits.
        while (filler.write(block.data(), block.size()) && filler.flush()) {
        }
    }
    GameRun full = Play("--prefs " + (disk / "prefs.db").string());
    EXPECT_EQ(full.status, 0) << full.err;
    EXPECT_EQ(full.summary["money"], 3040) << full.err;
    EXPECT_NE(full.err.find("the game goes on"), std::string::npos) << full.err;

    // Room for a few commits, not for all: a script that earns every frame runs out mid-play.
    fs::remove(disk / "filler");
    nlohmann::json taps = nlohmann::json::array();
    // The last tap comes at 1.5 + 59/60, about 2.48 s; at 60 frames a second the 200 frames of a
    // run last 3.33 s, so all 60 taps count.
    for (int i = 0; i < 60; ++i) taps.push_back({{"t", 1.5 + i / 60.0}, {"tap", "ButtonAddMoney"}});
    std::ofstream(script) << taps.dump();
    GameRun mid = Play("--prefs " + (disk / "prefs.db").string());
    EXPECT_EQ(mid.status, 0) << mid.err;
    // Starts from 40 again, not from 3040: the first run could save nothing on the full disk, so
    // its 3000 lived in that run's memory alone.
    EXPECT_EQ(mid.summary["money"], 40 + 60000) << mid.err;
    int failures = 0;
    std::istringstream lines(mid.err);
    for (std::string l; std::getline(lines, l);)
        failures += l.find("Could not save to the preference store") != std::string::npos;
    // Exactly one also proves that the disk did run out during this run.
    EXPECT_EQ(failures, 1) << "one line for the outage, not one a write: " << mid.err;
}

}  // namespace
