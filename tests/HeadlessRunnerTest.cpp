// The command-line contract of build/farelane, run as a program.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int status = -1;
    std::string out;
};

RunResult Farelane(const std::string& args) {
    std::string cmd = std::string(FARELANE_BINARY) + " " + args + " 2>/dev/null";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

std::vector<nlohmann::json> ReadTrace(const fs::path& p) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(p);
    std::string line;
    while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

class Headless : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("farelane-test-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Prefs() const { return (dir / "prefs.db").string(); }
    fs::path dir;
};

TEST_F(Headless, RunsFramesWritesTheSceneLineAndTheSummary) {
    fs::path trace = dir / "t.jsonl";
    RunResult r =
        Farelane("--headless --frames 120 --prefs " + Prefs() + " --trace " + trace.string());
    ASSERT_EQ(r.status, 0);
    auto summary = nlohmann::json::parse(r.out);
    EXPECT_EQ(summary["frames"], 120);
    EXPECT_TRUE(summary.contains("result"));
    EXPECT_TRUE(summary.contains("level"));
    EXPECT_TRUE(summary.contains("money"));
    bool scene = false;
    for (auto& l : ReadTrace(trace)) {
        ASSERT_TRUE(l.contains("f") && l.contains("t") && l.contains("rt") && l.contains("kind"));
        if (l["kind"] == "scene" && l["name"] == "Gameplay") scene = true;
    }
    EXPECT_TRUE(scene);
}

// A fresh store is seeded on the first scene load unless the first-start marker is there.
TEST_F(Headless, SetWritesTheStoreBeforeTheSceneAndPrefsLinesAreTraced) {
    fs::path trace = dir / "t.jsonl";
    RunResult r =
        Farelane("--headless --frames 1 --prefs " + Prefs() +
                 " --set IsGameStartedFirstTime=0 --set Money=4321 --set-string Name=ĐÀ --trace " +
                 trace.string());
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(nlohmann::json::parse(r.out)["money"], 4321);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Prefs().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT kind, value FROM prefs WHERE key='Money'", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "int");
    EXPECT_EQ(sqlite3_column_int(st, 1), 4321);
    sqlite3_finalize(st);
    sqlite3_close(db);
    bool traced = false;
    for (auto& l : ReadTrace(trace))
        if (l["kind"] == "prefs" && l["key"] == "Money" && l["value"] == 4321) traced = true;
    EXPECT_TRUE(traced);
}

TEST_F(Headless, BadArgumentsGiveUsageAndStatusTwo) {
    for (const char* args : {"--frames", "--frames -3", "--bogus", "--set Money", "--set Money=abc",
                             "--until scene", "--ads maybe", "--screenshot x.png", "--seed x"}) {
        RunResult r = Farelane(std::string("--headless ") + args);
        EXPECT_EQ(r.status, 2) << args;
    }
}

TEST_F(Headless, HelpAndVersionExitZero) {
    EXPECT_EQ(Farelane("--help").status, 0);
    RunResult v = Farelane("--version");
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out.rfind("farelane ", 0), 0u);
}

TEST_F(Headless, UntilStopsAtTheFrameOfTheFirstMatchingEvent) {
    RunResult r = Farelane("--headless --prefs " + Prefs() + " --until scene:Gameplay");
    ASSERT_EQ(r.status, 0);
    EXPECT_LE(nlohmann::json::parse(r.out)["frames"].get<int>(), 1);
}

TEST_F(Headless, BadContentEndsWithStatusTwoAndOneMessage) {
    fs::path content = dir / "content";
    fs::create_directories(content / "scenes");
    fs::copy(fs::path(FARELANE_SOURCE_CONTENT) / "texts", content / "texts");
    std::ofstream(content / "scenes" / "Gameplay.json")
        << R"({"version":1,"name":"Gameplay","objects":[{"name":7}]})";
    std::string cmd = std::string(FARELANE_BINARY) + " --headless --frames 1 --prefs " + Prefs() +
                      " --content " + content.string() + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    int st = pclose(p);
    EXPECT_EQ(WEXITSTATUS(st), 2);
    EXPECT_EQ(out,
              "farelane: bad content: scenes/Gameplay.json: /objects/0/name: expected a string\n");
    EXPECT_EQ(Farelane("--check-content --content " + content.string()).status, 2);
}

TEST_F(Headless, ASpriteNamedWithTheWrongCaseIsBadContent) {
    fs::path content = dir / "content";
    fs::create_directories(content / "scenes");
    fs::copy(fs::path(FARELANE_SOURCE_CONTENT) / "texts", content / "texts");
    fs::create_directories(content / "sprites");
    fs::copy(fs::path(FARELANE_SOURCE_CONTENT) / "sprites" / "car_1.svg",
             content / "sprites" / "car_1.svg");
    std::ofstream(content / "scenes" / "Gameplay.json")
        << R"({"version":1,"name":"Gameplay","objects":[{"name":"Taxi","components":[{"type":"SpriteRenderer","sprite":"Car_1"}]}]})";
    EXPECT_EQ(Farelane("--check-content --content " + content.string()).status, 2);
    std::ofstream(content / "scenes" / "Gameplay.json")
        << R"({"version":1,"name":"Gameplay","objects":[{"name":"Taxi","components":[{"type":"SpriteRenderer","sprite":"car_1"}]}]})";
    EXPECT_EQ(Farelane("--check-content --content " + content.string()).status, 0);
}

TEST_F(Headless, CheckContentPassesOnTheShippedContent) {
    EXPECT_EQ(Farelane("--check-content").status, 0);
}

TEST_F(Headless, ScriptedInputWaitsForTraceEvents) {
    fs::path input = dir / "in.json";
    std::ofstream(input)
        << R"([{"t":0.5,"hold":true},{"after":"scene:Gameplay","dt":0.25,"hold":false}])";
    RunResult r =
        Farelane("--headless --seconds 1 --prefs " + Prefs() + " --input " + input.string());
    EXPECT_EQ(r.status, 0);
    std::ofstream(input) << R"([{"t":"soon","hold":true}])";
    EXPECT_EQ(
        Farelane("--headless --seconds 1 --prefs " + Prefs() + " --input " + input.string()).status,
        2);
}

TEST_F(Headless, FeaturesOfLaterWorkAnswerNotAvailableYet) {
    EXPECT_EQ(Farelane("--headless --frames 1 --bot").status, 2);
}

}  // namespace
