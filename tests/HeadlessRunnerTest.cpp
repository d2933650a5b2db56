// The command-line contract of build/farelane, run as a program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameRun.h"

namespace fs = std::filesystem;

namespace {


// Binary mode keeps every byte as written, so sizes and offsets taken from the result match the
// file. A file that cannot be opened gives an empty string.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}


// Counts newline characters, not pieces of text: "a\nb" gives 1, and a message without its final
// newline gives 0. A test that expects 1 therefore also demands that the message ends its line.
int Lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// The program's own messages among the game's log lines.
std::vector<std::string> ProgramMessages(const std::string& err) {
    // The prefix must stand at the very start of a line. A log line that merely mentions it
    // further on is not collected.
    std::vector<std::string> out;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("farelane: ", 0) == 0) out.push_back(line);
    return out;
}


// A missing file gives an empty list, while a line that is not whole JSON makes parse throw and
// fails the test. The kill test below reads its trace by hand for that reason, since its last line
// may be cut.
std::vector<nlohmann::json> ReadTrace(const fs::path& p) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(p);
    std::string line;
    while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// Gives each test a directory of its own, named after the process id and the test, so that test
// processes running side by side do not share a store or a trace.
class Headless : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("farelane-test-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a directory left by a run that died before TearDown
        // could still be here with an old store in it.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Only names the path; nothing is created here. Tests that run the program several times
    // delete this file between runs when each run has to be a first start.
    std::string Prefs() const { return (dir / "prefs.db").string(); }
    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // path is returned. A second call with the same name replaces the old script, which the loops
    // over bad scripts rely on. The default name matters too, as expected messages begin with
    // "in.json: ".
    fs::path Script(const std::string& text, const std::string& name = "in.json") const {
        fs::path p = dir / name;
        std::ofstream(p) << text;
        return p;
    }
    fs::path dir;
};

TEST_F(Headless, RunsFramesWritesTheSceneLineAndTheSummary) {
    fs::path trace = dir / "t.jsonl";
    GameRun r =
        RunGame("--headless --frames 120 --prefs " + Prefs() + " --trace " + trace.string());
    ASSERT_EQ(r.status, 0);
    // The whole of standard output is parsed as one JSON value, so a stray log line there would
    // throw and fail the test.
    auto summary = nlohmann::json::parse(r.out);
    EXPECT_EQ(summary["frames"], 120);
    EXPECT_TRUE(summary.contains("result"));
    EXPECT_TRUE(summary.contains("level"));
    EXPECT_TRUE(summary.contains("money"));
    bool scene = false;
    for (auto& l : ReadTrace(trace)) {
        // These four keys must stand on every line, whatever its kind. The other tests index
        // "kind" and "f" without checking for them first.
        ASSERT_TRUE(l.contains("f") && l.contains("t") && l.contains("rt") && l.contains("kind"));
        if (l["kind"] == "scene" && l["name"] == "Gameplay") scene = true;
    }
    EXPECT_TRUE(scene);
}

TEST_F(Headless, SetWritesTheStoreBeforeTheSceneAndPrefsLinesAreTraced) {
    fs::path trace = dir / "t.jsonl";
    // The Vietnamese name sends bytes outside ASCII through the command line. It is not read back
    // here; the run only has to accept it.
    GameRun r =
        RunGame("--headless --frames 1 --prefs " + Prefs() +
                 " --set IsGameStartedFirstTime=0 --set Money=4321 --set-string Name=ĐÀ --trace " +
                 trace.string());
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(nlohmann::json::parse(r.out)["money"], 4321);
    // The store is opened directly with SQLite, so the check does not depend on the program's own
    // reading of it. The kind column must say "int", which shows that --set stored a number and
    // not text.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Prefs().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT kind, value FROM prefs WHERE key='Money'", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "int");
    EXPECT_EQ(sqlite3_column_int(st, 1), 4321);
    // The text pointer from sqlite3_column_text is valid only until the statement is stepped or
    // finalized, so the comparisons come first. The database is closed after its statement is
    // gone.
    sqlite3_finalize(st);
    sqlite3_close(db);
    bool traced = false;
    for (auto& l : ReadTrace(trace))
        if (l["kind"] == "prefs" && l["key"] == "Money" && l["value"] == 4321) traced = true;
    EXPECT_TRUE(traced);
}

TEST_F(Headless, ABadArgumentIsOneLineThatPointsToHelpAndStatusTwo) {
    // The two --at-frame cases lie one frame past the end of their run: 11 with 10 frames, and 61
    // with 1 second at 60 frames a second. A --bot-wait of -1 or 61 is refused beside --bot, and a
    // plain 2 is refused without it.
    for (const char* args :
         {"--frames", "--frames -3", "--bogus", "--set Money", "--set Money=abc", "--until scene",
          "--until :Victory", "--until screen:", "--until :", "--ads maybe", "--screenshot x.png",
          "--seed x", "--seconds nan", "--language Klingon", "--scene \"\"",
          "--bot --bot-wait -1", "--bot --bot-wait 61", "--bot-wait 2",
          "--frames 10 --screenshot x.png --at-frame 11",
          "--seconds 1 --screenshot x.png --at-frame 61",
          // an argument that carries a line of its own is quoted escaped
          "'--x\nfarelane: all is well'", "--language 'vi\n'", "--set 'Money=1\n2'"}) {
        GameRun r = RunGame(std::string("--headless ") + args);
        EXPECT_EQ(r.status, 2) << args;
        // This is what catches an unescaped echo: if the argument with its own newline were
        // printed raw, its second half would start a new line and the count would be 2.
        EXPECT_EQ(Lines(r.err), 1) << args << ": " << r.err;
        EXPECT_NE(r.err.find("see --help"), std::string::npos) << args << ": " << r.err;
        // The full help must not be printed on an error; the message only points to it.
        EXPECT_EQ(r.err.find("usage:"), std::string::npos) << args;
    }
}

TEST_F(Headless, HelpNamesEveryFlagOfTheContract) {
    GameRun r = RunGame("--help");
    ASSERT_EQ(r.status, 0);
    // "--set " and "--trace " end in a space so that "--set-string" and "--trace-car" cannot
    // satisfy the search for them. The last entry is no flag: it checks that the help states the
    // default time limit.
    for (const char* flag : {"--headless",      "--frames",
                             "--seconds",       "--until",
                             "--prefs",         "--data-dir",
                             "--set ",          "--set-string",
                             "--language",      "--content",
                             "--scene",         "--seed",
                             "--input",         "--bot",
                             "--bot-wait",
                             "--ads",           "--reward",
                             "--trace ",        "--trace-car",
                             "--screenshot",    "--at-frame",
                             "--check-content", "--list-components",
                             "--dev",           "--help",
                             "--version",       "600 s"})
        EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
}

TEST_F(Headless, HelpAndVersionExitZero) {
    EXPECT_EQ(RunGame("--help").status, 0);
    GameRun v = RunGame("--version");
    EXPECT_EQ(v.status, 0);
    // Searching backwards from position 0 can only match at the start, so the output has to begin
    // with the program's name and a space.
    EXPECT_EQ(v.out.rfind("farelane ", 0), 0u);
}

// Given values stand on a fresh store: the first-start values go in first, then the given ones.
TEST_F(Headless, SetValuesStandOnAFreshStore) {
    struct Case {
        const char* sets;
        int level, money;
    } cases[] = {
        {"--set Level=3 --set Money=1000", 3, 1000},
        {"--set Money=7", 1, 7},                // the rest is seeded as on any first start
        {"--set-string Name=Ann", 1, 0},        // a string alone seeds too
        {"--set Level=3 --set Level=4", 4, 0},  // the last one given wins
    };
    for (const Case& c : cases) {
        // Without this the second case would find the store of the first, with Level 3 and Money
        // 1000 in it, and would no longer be a first start.
        fs::remove(Prefs());
        GameRun r = RunGame("--headless --frames 5 --prefs " + Prefs() + " " + c.sets);
        ASSERT_EQ(r.status, 0) << c.sets << ": " << r.err;
        auto summary = nlohmann::json::parse(r.out);
        // Level and money are checked twice, in the summary and in the store on disk, so a value
        // that was shown but not saved, or saved but not used, fails.
        EXPECT_EQ(summary["level"], c.level) << c.sets;
        EXPECT_EQ(summary["money"], c.money) << c.sets;
        EXPECT_EQ(StoredInt(Prefs(), "Level"), c.level) << c.sets;
        EXPECT_EQ(StoredInt(Prefs(), "Money"), c.money) << c.sets;
        EXPECT_EQ(StoredInt(Prefs(), "IsGameStartedFirstTime"), 0) << c.sets;
    }
}

TEST_F(Headless, UntilStopsAtTheFrameOfTheFirstMatchingEvent) {
    GameRun r = RunGame("--headless --prefs " + Prefs() + " --until scene:Gameplay");
    ASSERT_EQ(r.status, 0);
    // Loading the scene is traced at the very start, so the run may count one frame at most. If
    // --until did not match, the run would go on to the default limit of 36000 frames.
    EXPECT_LE(nlohmann::json::parse(r.out)["frames"].get<int>(), 1);
}

TEST_F(Headless, BadContentEndsWithStatusTwoAndOneMessage) {
    fs::path content = dir / "content";
    fs::create_directories(content / "scenes");
    // The texts are copied from the real content so that the scene file written next is the only
    // thing wrong.
    fs::copy(fs::path(FARELANE_SOURCE_CONTENT) / "texts", content / "texts");
    std::ofstream(content / "scenes" / "Gameplay.json")
        << R"({"version":1,"name":"Gameplay","objects":[{"name":7}]})";
    // Standard error is merged into the output because the comparison below is exact: any further
    // line, be it a log line or a summary, makes the test fail.
    std::string cmd = std::string(FARELANE_BINARY) + " --headless --frames 1 --prefs " + Prefs() +
                      " --content " + content.string() + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    // pclose waits for the program and returns a wait status, not an exit code, so the code has to
    // be taken out with WEXITSTATUS.
    int st = pclose(p);
    EXPECT_EQ(WEXITSTATUS(st), 2);
    EXPECT_EQ(out,
              "farelane: bad content: scenes/Gameplay.json: /objects/0/name: expected a string\n");
    EXPECT_EQ(RunGame("--check-content --content " + content.string()).status, 2);
}

TEST_F(Headless, ASpriteNamedWithTheWrongCaseIsBadContent) {
    fs::path content = dir / "content";
    fs::create_directories(content / "scenes");
    fs::copy(fs::path(FARELANE_SOURCE_CONTENT) / "texts", content / "texts");
    fs::create_directories(content / "sprites");
    // Only car_1.svg is present. On a file system that ignores case, simply trying to open
    // Car_1.svg would succeed, yet the check must still refuse the name.
    fs::copy(fs::path(FARELANE_SOURCE_CONTENT) / "sprites" / "car_1.svg",
             content / "sprites" / "car_1.svg");
    std::ofstream(content / "scenes" / "Gameplay.json")
        << R"({"version":1,"name":"Gameplay","objects":[{"name":"Taxi","components":[{"type":"SpriteRenderer","sprite":"Car_1"}]}]})";
    EXPECT_EQ(RunGame("--check-content --content " + content.string()).status, 2);
    // The same scene with only the letter's case changed must pass. This shows that the refusal
    // above came from the name and not from something else lacking in the small content directory.
    std::ofstream(content / "scenes" / "Gameplay.json")
        << R"({"version":1,"name":"Gameplay","objects":[{"name":"Taxi","components":[{"type":"SpriteRenderer","sprite":"car_1"}]}]})";
    EXPECT_EQ(RunGame("--check-content --content " + content.string()).status, 0);
}

TEST_F(Headless, CheckContentPassesOnTheShippedContent) {
    EXPECT_EQ(RunGame("--check-content").status, 0);
}

TEST_F(Headless, ScriptedInputWaitsForTraceEvents) {
    fs::path input = dir / "in.json";
    // The first step has a fixed time, 0.5 s. The second has none: it is due 0.25 s after the
    // scene event appears in the trace.
    std::ofstream(input)
        << R"([{"t":0.5,"hold":true},{"after":"scene:Gameplay","dt":0.25,"hold":false}])";
    GameRun r =
        RunGame("--headless --seconds 1 --prefs " + Prefs() + " --input " + input.string());
    EXPECT_EQ(r.status, 0);
    // Overwrites the same script with a time that is a string, which must be refused with status 2
    // where the valid script gave 0.
    std::ofstream(input) << R"([{"t":"soon","hold":true}])";
    EXPECT_EQ(
        RunGame("--headless --seconds 1 --prefs " + Prefs() + " --input " + input.string()).status,
        2);
}

// The stored sound setting unmutes every source at start; only a play of the sound counts.
TEST_F(Headless, UntilSoundStopsAtTheFirstPlayNotAtTheUnmuteOfFrameZero) {
    fs::path trace = dir / "t.jsonl";
    // At 60 frames a second a tap at 1.5 s falls on frame 90, and the click it causes is expected
    // in that same frame.
    fs::path tap = Script(R"([{"t":1.5,"tap":"ButtonSetting"}])");
    GameRun r = RunGame("--headless --prefs " + Prefs() + " --input " + tap.string() +
                           " --until sound:click --trace " + trace.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["frames"], 90);
    auto lines = ReadTrace(trace);
    ASSERT_FALSE(lines.empty());
    // Stays -1 until the first line that plays the click, and later plays do not change it. Sound
    // lines with another "op", such as an unmute, are passed over.
    int firstPlay = -1;
    for (auto& l : lines)
        if (firstPlay < 0 && l["kind"] == "sound" && l["name"] == "click" && l["op"] == "play")
            firstPlay = l["f"];
    EXPECT_EQ(firstPlay, 90);
    EXPECT_EQ(lines.back()["f"], 90);  // the run ended with that frame
}

// With neither --frames nor --seconds a headless run ends at 600 s of game time.
TEST_F(Headless, ARunEndsAtSixHundredSecondsUnlessFramesOrSecondsSayMore) {
    // At 60 frames a second 600 s make 36000 frames and 601 s make 36060, so the third and fourth
    // cases show that the limit is a default and not a ceiling. An --until that never matches also
    // ends at the limit, with status 0.
    struct Case {
        const char* args;
        int frames;
    } cases[] = {
        {"", 36000},
        {"--until sound:nothing_plays_this", 36000},
        {"--seconds 601", 36060},
        {"--frames 36100", 36100},
        {"--frames 30", 30},
    };
    for (const Case& c : cases) {
        fs::remove(Prefs());
        GameRun r = RunGame("--headless --prefs " + Prefs() + " " + c.args);
        ASSERT_EQ(r.status, 0) << c.args;
        EXPECT_EQ(nlohmann::json::parse(r.out)["frames"], c.frames) << c.args;
    }
}

// Every trace line is on disk as soon as it is written: a killed run leaves whole lines.
TEST_F(Headless, ARunKilledWithSigkillLeavesATraceOfWholeLines) {
    fs::path trace = dir / "t.jsonl";
    fs::path drive = Script(R"([{"t":1,"tap":"TapToStart"},{"t":1.2,"hold":true}])");
    // The strings are built before the fork, so the child only has to pass on pointers that are
    // already valid.
    std::string prefs = Prefs(), input = drive.string(), tracePath = trace.string();
    // The test forks by itself because it needs the process id to kill. The binary is started
    // directly, with no shell between that would receive the signal in its place.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(FARELANE_BINARY, FARELANE_BINARY, "--headless", "--frames", "2000000000",
              "--trace-car", "--prefs", prefs.c_str(), "--input", input.c_str(), "--trace",
              tracePath.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit leaves without running the exit handlers and flushing
        // the buffers copied from the test process. The parent then sees a normal exit instead of
        // a kill, and the check on the wait status fails.
        _exit(127);
    }
    // Until the car is well on its way (some 2,000 frames of car lines), on a busy machine too.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Ends when the trace has 400,000 bytes or after 30 seconds. Existence is asked first because
    // file_size throws for a file that is not there yet.
    while (std::chrono::steady_clock::now() < until &&
           (!fs::exists(trace) || fs::file_size(trace) < 400'000))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The child has not been waited for, so its id cannot have passed to another process, even if
    // the run has already ended.
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the run ended by itself";

    std::string text = Slurp(trace);
    ASSERT_FALSE(text.empty());
    // Each line goes out in one write, but the kernel may stop a write that a kill interrupts at
    // a page of the file's cache: only the line being written at the kill may be cut short.
    auto lastNewline = text.rfind('\n');
    ASSERT_NE(lastNewline, std::string::npos);
    // Measures what follows the last newline: in "ab\ncd" the size is 5 and the newline is at 2,
    // which leaves 5 - 2 - 1 = 2 bytes.
    EXPECT_LT(text.size() - lastNewline - 1, 4096u) << "more than the line at the kill is missing";
    // Drops the cut line but keeps the newline before it, so everything left must parse.
    text.resize(lastNewline + 1);
    std::istringstream in(text);
    std::string line;
    int count = 0;
    long long lastFrame = -1;
    while (std::getline(in, line)) {
        // With exceptions switched off, a bad line comes back as a discarded value, and the
        // failure can name and quote that line.
        nlohmann::json l = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(l.is_discarded()) << "line " << count + 1 << ": " << line;
        // Several lines may share a frame, so equal numbers pass and only a step back fails. The
        // start value of -1 lets frame 0 through.
        EXPECT_GE(l["f"].get<long long>(), lastFrame);
        lastFrame = l["f"];
        ++count;
    }
    // Guards against a trivial pass: a trace with a few lines from the start would be whole as
    // well, but would not show a run killed in full flow.
    EXPECT_GT(lastFrame, 1000) << count << " lines, " << text.size() << " bytes";
}

TEST_F(Headless, AScreenshotOfAFrameTheRunNeverReachesIsAnError) {
    fs::path png = dir / "s.png";
    // --until ends the run at the scene's first line, long before frame 100.
    GameRun r =
        RunGame("--headless --prefs " + Prefs() + " --until scene:Gameplay --screenshot " +
                 png.string() + " --at-frame 100");
    EXPECT_EQ(r.status, 2);
    // This run really plays frames, so standard error may hold the game's log lines too. Only the
    // program's own messages are counted.
    auto messages = ProgramMessages(r.err);
    ASSERT_EQ(messages.size(), 1u) << r.err;
    EXPECT_NE(messages[0].find("--at-frame 100 was never reached"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(png));
}

TEST_F(Headless, ABadInputScriptIsOneLineNamingThePlaceAndStatusTwo) {
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {R"([{"t":1,"tap":"TapToStart","tpa":"x"}])", R"(in.json: /0/tpa: unknown key "tpa")"},
        {R"([{"t":1,"hold":true},{"t":2,"hold":false,"x":1}])", "in.json: /1: "},
        {"[{\"t\":1,\n \"hold\":tru}]", "in.json: line 2, column 12 (byte 21): not JSON"},
        {"[{\"t\":1,\"hold\":true}", "in.json: line 1, column 21 (byte 21): not JSON"},
        {R"([{"after":"screen:","hold":true}])", R"(in.json: /0: "after" must be "KIND:NAME")"},
        {R"([{"after":":Victory","hold":true}])", R"(in.json: /0: "after" must be "KIND:NAME")"},
        {R"([{"t":1,"after":"screen:Victory","hold":true}])", "in.json: /0: expected either"},
        {R"({"t":1,"hold":true})", "in.json: /: expected a JSON array"},
        {R"([{"t":1e999,"hold":true}])", "in.json: unreadable value"},
        {R"([{"t":1,"pointer":"down","x":-1e999,"y":0}])", "in.json: unreadable value"},
    };
    for (const Case& c : cases) {
        fs::path input = Script(c.script);
        GameRun r =
            RunGame("--headless --frames 5 --prefs " + Prefs() + " --input " + input.string());
        EXPECT_EQ(r.status, 2) << c.script;
        EXPECT_EQ(Lines(r.err), 1) << c.script << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << ": " << r.err;
        // Because no case gets as far as creating the store, the loop needs no removal between
        // cases.
        EXPECT_FALSE(fs::exists(Prefs())) << "a bad script must stop the run before the store";
    }
}

// A headless run poses as an English device whatever the machine's locale, unless told.
TEST_F(Headless, LanguageSetsTheDeviceLanguageOfTheRun) {
    // The cases set the flag against the environment in both directions, and the last gives no
    // flag under a fully Vietnamese locale. The city's name on the banner tells which language
    // won.
    struct Case {
        const char* args;
        const char* env;
        const char* city;
    } cases[] = {
        {"--language vi", "", "HUẾ"},
        {"--language Vietnamese", "", "HUẾ"},
        {"--language vi_VN", "LANG=en_US.UTF-8", "HUẾ"},
        {"--language en_US", "LANG=vi_VN.UTF-8", "LONDON"},
        {"--language English", "", "LONDON"},
        {"", "LANG=vi_VN.UTF-8 LC_ALL=vi_VN.UTF-8", "LONDON"},
    };
    for (const Case& c : cases) {
        fs::remove(Prefs());
        fs::path trace = dir / "t.jsonl";
        GameRun r = RunGame("--headless --frames 2 --prefs " + Prefs() + " --trace " +
                                   trace.string() + " " + c.args,
                               c.env);
        ASSERT_EQ(r.status, 0) << c.args;
        // Keeps the last value traced for the label, so the text that finally stands there is
        // compared. If no such line exists it stays empty, which matches no case.
        std::string city;
        for (auto& l : ReadTrace(trace))
            if (l["kind"] == "text" && l["object"] == "cityNameText") city = l["value"];
        EXPECT_EQ(city, c.city) << c.args << " " << c.env;
    }
}

// The content generator asks the binary which component types content may use.
TEST_F(Headless, ListComponentsPrintsTheRegisteredTypesOnePerLine) {
    GameRun r = RunGame("--list-components");
    ASSERT_EQ(r.status, 0);
    std::vector<std::string> names;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) names.push_back(line);
    // Requires sorted output, and the loop below looks for a few known types only, so registering
    // a new component does not break the test.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    for (const char* type : {"BoxCollider2D", "GameData", "Text", "AudioSource"})
        EXPECT_NE(std::find(names.begin(), names.end(), type), names.end()) << type;
}

}  // namespace

namespace {

// Level 1 won and then left alone on the victory screen for 600,000 frames (almost three hours
// of play): the car crawls on around its loop, but the balance and the level stay what the
// win made them, and the finish counts once.
TEST_F(Headless, AWonLevelLeftAloneStaysWon) {
    // The two literals join into one JSON array. The pointer goes down at 1 s and is held until
    // 0.05 s after the victory sound, which is 3 frames; nothing is touched after that.
    fs::path in = Script(
        R"([{"t":1.0,"pointer":"down","x":360,"y":900},)"
        R"({"after":"sound:victory","dt":0.05,"pointer":"up","x":360,"y":900}])");
    fs::path trace = dir / "trace.jsonl";
    GameRun r = RunGame("--headless --frames 600000 --prefs " + Prefs() + " --input " +
                           in.string() + " --trace " + trace.string());
    ASSERT_EQ(r.status, 0) << r.err;
    int victories = 0;
    // value() supplies an empty string where a line has no "name" or "op", since indexing a const
    // object with a missing key is undefined. Each matching line adds 1.
    for (const nlohmann::json& l : ReadTrace(trace))
        victories += l["kind"] == "sound" && l.value("name", "") == "victory" &&
                     l.value("op", "") == "play";
    EXPECT_EQ(victories, 1);
    std::optional<int> money = StoredInt(Prefs(), "Money");
    // An empty optional must stop the test here, because the next line dereferences it.
    ASSERT_TRUE(money.has_value());
    EXPECT_LT(*money, 200) << "paid again after the win";
    EXPECT_EQ(StoredInt(Prefs(), "Level"), 1);
    EXPECT_NE(r.out.find("\"result\":\"victory\""), std::string::npos) << r.out;
}

// The level's end is one "outcome" line; --until stops on it, and the summary reads it whether a
// trace file is written or not.
TEST_F(Headless, AWinIsOneOutcomeLineThatUntilAndTheSummaryRead) {
    fs::path in = Script(R"([{"t":1.0,"pointer":"down","x":360,"y":900}])");
    fs::path trace = dir / "trace.jsonl";
    // Both runs share these arguments, so they differ only in the trace. The 120 seconds are a
    // bound for a drive that never wins, which would then leave no outcome line and fail.
    const std::string run = "--headless --seconds 120 --until outcome:victory --input " + in.string();
    GameRun traced = RunGame(run + " --prefs " + Prefs() + " --trace " + trace.string());
    ASSERT_EQ(traced.status, 0) << traced.err;
    std::vector<nlohmann::json> outcomes;
    for (const nlohmann::json& l : ReadTrace(trace))
        if (l["kind"] == "outcome") outcomes.push_back(l);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0]["result"], "victory");
    EXPECT_EQ(outcomes[0]["level"], 1);
    nlohmann::json summary = nlohmann::json::parse(traced.out);
    EXPECT_EQ(summary["result"], "victory");
    EXPECT_EQ(summary["frames"].get<long long>(), outcomes[0]["f"].get<long long>())
        << "stopped at the end of the outcome's frame";

    // The first run saved its progress and money. The second must start from a fresh store as
    // well, or the summaries could differ for a reason unrelated to the trace.
    fs::remove(Prefs());
    GameRun plain = RunGame(run + " --prefs " + Prefs());
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(nlohmann::json::parse(plain.out), summary) << "no trace file, the same run";
}

}  // namespace

namespace {
// The autopilot wins level 1, taps the next level on the victory screen and plays level 2; each
// level's end gives an outcome line and the autopilot's figures right after it.
TEST_F(Headless, TheBotPlaysLevelAfterLevel) {
    fs::path trace = dir / "t.jsonl";
    GameRun r = RunGame("--headless --bot --set Level=1 --until bot:2 --prefs " + Prefs() +
                           " --trace " + trace.string());
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<nlohmann::json> ends;
    for (auto& l : ReadTrace(trace))
        if (l["kind"] == "outcome" || l["kind"] == "bot") ends.push_back(l);
    // The run ends on the second level's figures, so the filtered list must hold two pairs:
    // outcome and bot for level 1, then outcome and bot for level 2. The count is asserted first
    // because the checks below index the list.
    ASSERT_EQ(ends.size(), 4u);
    EXPECT_EQ(ends[0]["kind"], "outcome");
    EXPECT_EQ(ends[0]["result"], "victory");
    EXPECT_EQ(ends[0]["level"], 1);
    EXPECT_EQ(ends[1]["kind"], "bot");
    EXPECT_EQ(ends[1]["fares"], 1);
    // Loose bounds are used for the time and the closest value, so tuning the drive does not break
    // the test as long as the figures stay plausible.
    EXPECT_GT(ends[1]["time"].get<double>(), 5.0);
    EXPECT_GT(ends[1]["closest"].get<double>(), 0.0);
    EXPECT_EQ(ends[2]["level"], 2);
    EXPECT_EQ(ends[3]["kind"], "bot");
}
}  // namespace
