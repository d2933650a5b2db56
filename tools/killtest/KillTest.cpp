// build/killtest: starts the game again and again on one store, kills it with SIGKILL at a
// random moment, and checks what a player would find on the next start:
//   - the store opens and passes integrity_check;
//   - every write the trace reported committed is there (or a newer value of its key);
//   - a first start's values are there whole or not at all (never the marker without its keys);
//   - how many of the earned writes the kill took with it, and from which frame (the writes
//     handed to the writer thread that it had not committed yet; none without it).
// The game plays a script that taps the developer panel's money button once a frame.
//
//   killtest --game build/farelane --runs 1000 [--windowed] [--dir D] [--seed N]
//            [--max-ms 3000] [--fresh-every 25] [--burst TAPS-A-FRAME]
// Windowed runs need a display (Xvfb). Exit status 0 when every check passed.
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kTapValue = 1000;  // what one tap of the money button adds
constexpr const char* kMarker = "IsGameStartedFirstTime";
constexpr const char* kFirstStartKeys[] = {"PassengerNumb", "Money",     "Level",
                                           "ChoosingCar",   "SumMoney",  "Sound",
                                           "Vibrate",       "FullScreen"};

struct Options {
    std::string game = "build/farelane";
    int runs = 20;
    bool windowed = false;
    fs::path dir;
    unsigned seed = 1;
    int maxMs = 3000;
    int freshEvery = 25;
    int burst = 1;  // taps (so writes) in each frame
};

using Values = std::map<std::string, std::string>;

// The store as the next start finds it; nullopt (with the reason) when it does not open whole.
std::optional<Values> ReadStore(const fs::path& file, std::string* why) {
    Values values;
    if (!fs::exists(file)) return values;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        *why = "does not open: " + std::string(db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close_v2(db);
        return std::nullopt;
    }
    std::optional<Values> result = values;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK ||
        sqlite3_step(st) != SQLITE_ROW ||
        std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) != "ok") {
        *why = "fails integrity_check: " + std::string(sqlite3_errmsg(db));
        result.reset();
    }
    sqlite3_finalize(st);
    if (result && sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &st, nullptr) ==
                      SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
            (*result)[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
                reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return result;
}

struct TraceFacts {
    std::map<std::string, std::vector<std::string>> committed;  // key -> values, in order
    std::vector<long long> tapFrames;                           // frame of each money tap
    long long commits = 0;
};

TraceFacts ReadTrace(const fs::path& file) {
    TraceFacts facts;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        // The last line may be cut off by the kill.
        nlohmann::json l = nlohmann::json::parse(line, nullptr, false);
        if (l.is_discarded()) continue;
        const std::string kind = l.value("kind", "");
        if (kind == "prefs") {
            ++facts.commits;
            if (l.contains("op")) {  // a wipe: nothing earlier counts
                facts.committed.clear();
            } else {
                const auto& v = l["value"];
                facts.committed[l.value("key", "")].push_back(
                    v.is_null() ? "" : v.is_string() ? v.get<std::string>() : v.dump());
            }
        } else if (kind == "tap" && l.value("target", "") == "ButtonAddMoney") {
            facts.tapFrames.push_back(l.value("f", 0LL));
        }
    }
    return facts;
}

pid_t Start(const Options& o, const fs::path& store, const fs::path& script,
            const fs::path& trace) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
    }
    std::vector<std::string> args = {o.game,         "--dev",         "--prefs", store.string(),
                                     "--input",      script.string(), "--trace", trace.string(),
                                     "--frames",     "100000000"};
    if (!o.windowed) args.insert(args.begin() + 1, "--headless");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(o.game.c_str(), argv.data());
    _exit(127);
}

bool Parse(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--windowed") {
            o->windowed = true;
        } else if (a == "--game" && (v = next())) {
            o->game = v;
        } else if (a == "--runs" && (v = next())) {
            o->runs = std::atoi(v);
        } else if (a == "--dir" && (v = next())) {
            o->dir = v;
        } else if (a == "--seed" && (v = next())) {
            o->seed = static_cast<unsigned>(std::strtoul(v, nullptr, 10));
        } else if (a == "--max-ms" && (v = next())) {
            o->maxMs = std::atoi(v);
        } else if (a == "--burst" && (v = next())) {
            o->burst = std::max(1, std::atoi(v));
        } else if (a == "--fresh-every" && (v = next())) {
            o->freshEvery = std::max(1, std::atoi(v));
        } else {
            std::fprintf(stderr, "killtest: unknown or incomplete option %s\n", a.c_str());
            return false;
        }
    }
    return o->runs > 0 && o->maxMs > 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, &o)) return 2;
    if (o.dir.empty()) o.dir = fs::temp_directory_path() / ("killtest-" + std::to_string(getpid()));
    fs::create_directories(o.dir);
    const fs::path store = o.dir / "prefs.db", script = o.dir / "earn.json",
                   trace = o.dir / "trace.jsonl";
    {
        nlohmann::json taps = nlohmann::json::array();
        for (int i = 0; i < 200000; ++i)
            taps.push_back({{"t", 0.5 + (i / o.burst) / 60.0}, {"tap", "ButtonAddMoney"}});
        std::ofstream(script) << taps.dump();
    }
    std::mt19937 rng(o.seed);
    long long commits = 0, taps = 0;
    int broken = 0, lostCommitted = 0, tornFirstStarts = 0, worstLoss = 0, worstRun = -1;
    long long worstFrame = -1;
    for (int run = 0; run < o.runs; ++run) {
        if (run % o.freshEvery == 0)
            for (const char* s : {"", "-wal", "-shm"}) fs::remove(store.string() + s);
        std::string why;
        std::optional<Values> before = ReadStore(store, &why);
        long long base = before && before->count("Money") ? std::stoll(before->at("Money")) : 0;

        // A quarter of the kills come early, into the start and its first-start seeding.
        int ms = std::uniform_int_distribution<int>(0, 3)(rng) == 0
                     ? std::uniform_int_distribution<int>(0, 60)(rng)
                     : std::uniform_int_distribution<int>(0, o.maxMs)(rng);
        fs::remove(trace);  // a run killed before it opens its trace has none
        pid_t pid = Start(o, store, script, trace);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);

        std::optional<Values> after = ReadStore(store, &why);
        if (!after) {
            ++broken;
            std::printf("run %d: the store %s\n", run, why.c_str());
            continue;
        }
        TraceFacts facts = ReadTrace(trace);
        commits += facts.commits;
        taps += static_cast<long long>(facts.tapFrames.size());
        for (const auto& [key, values] : facts.committed) {
            auto it = after->find(key);
            const std::string held = it == after->end() ? "" : it->second;
            if (held == values.back()) continue;
            // Newer than the last traced value is fine (committed just before the kill, not
            // traced yet); an older traced value or nothing is a committed write lost.
            bool older = it == after->end();
            for (size_t i = 0; i + 1 < values.size(); ++i) older = older || values[i] == held;
            if (older) {
                ++lostCommitted;
                std::printf("run %d: \"%s\" holds %s, the trace committed %s\n", run, key.c_str(),
                            held.c_str(), values.back().c_str());
            }
        }
        if (after->count(kMarker)) {
            for (const char* k : kFirstStartKeys) {
                if (after->count(k)) continue;
                ++tornFirstStarts;
                std::printf("run %d: the first-start marker is there without \"%s\"\n", run, k);
            }
        }
        // Taps the game took (each a write in its memory) against the money the store holds.
        long long money = after->count("Money") ? std::stoll(after->at("Money")) : 0;
        long long kept = (money - base) / kTapValue;
        long long lost = static_cast<long long>(facts.tapFrames.size()) - kept;
        if (lost > worstLoss) {
            worstLoss = static_cast<int>(lost);
            worstRun = run;
            worstFrame = facts.tapFrames[static_cast<size_t>(std::max(0LL, kept))];
        }
    }
    std::printf(
        "killtest: %d kills (%s), %lld commits traced, %lld taps; %d stores that did not open "
        "whole, %d committed writes lost, %d torn first starts; worst kill lost %d uncommitted "
        "writes",
        o.runs, o.windowed ? "windowed" : "headless", commits, taps, broken, lostCommitted,
        tornFirstStarts, worstLoss);
    if (worstRun >= 0) std::printf(" (run %d, from frame %lld)", worstRun, worstFrame);
    std::printf("\n");
    return broken + lostCommitted + tornFirstStarts == 0 ? 0 : 1;
}
