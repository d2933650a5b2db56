// What a run loads before its first frame: headless runs leave the media libraries and the
// scenes and levels they do not build alone, and still end on bad content they meet.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "GameRun.h"
#include "engine/content/ContentDb.h"
#include "engine/content/ContentError.h"

namespace fs = std::filesystem;

namespace {

fs::path TempDir(const std::string& name) {
    fs::path dir =
        fs::temp_directory_path() / ("farelane-startup-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}


// The libraries the dynamic loader brought in during a run, from its own account (LD_DEBUG).
std::string LoaderLog(const std::string& args, const fs::path& dir, int* status) {
    fs::path log = dir / "ld";
    GameRun r = RunGame(args, "LD_DEBUG=files LD_DEBUG_OUTPUT=" + log.string());
    *status = r.status;
    std::string all;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("ld.", 0) == 0) {
            all += ReadFile(e.path());
            fs::remove(e.path());
        }
    return all;
}

bool Loaded(const std::string& log, const std::string& soname) {
    return log.find("file=" + soname + " ") != std::string::npos;
}

TEST(Startup, AHeadlessRunLoadsNoMediaLibraryAndAScreenshotOnlyWhatDrawing) {
    fs::path dir = TempDir("libs");
    std::string prefs = " --prefs " + (dir / "p.db").string();
    int status = -1;
    std::string log = LoaderLog("--headless --frames 1" + prefs, dir, &status);
    ASSERT_EQ(status, 0);
    ASSERT_NE(log.find("file="), std::string::npos) << "no loader log";
    if (log.find("file=libSDL2-2.0.so.0 [0];  needed by") != std::string::npos)
        GTEST_SKIP() << "this build links the media libraries (FARELANE_MEDIA_ON_DEMAND off)";
    for (const char* lib : {"libSDL2-2.0.so.0", "libSDL2_image-2.0.so.0", "libSDL2_ttf-2.0.so.0",
                            "libSDL2_mixer-2.0.so.0"})
        EXPECT_FALSE(Loaded(log, lib)) << lib;

    std::string shot = (dir / "shot.png").string();
    log = LoaderLog("--headless --frames 2 --screenshot " + shot + " --at-frame 1" + prefs, dir,
                    &status);
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(fs::file_size(shot) > 0);
    for (const char* lib : {"libSDL2-2.0.so.0", "libSDL2_image-2.0.so.0", "libSDL2_ttf-2.0.so.0"})
        EXPECT_TRUE(Loaded(log, lib)) << lib;
    EXPECT_FALSE(Loaded(log, "libSDL2_mixer-2.0.so.0"));
    fs::remove_all(dir);
}

// The window (on SDL's dummy drivers) draws its SVG art with the game's own rasteriser and plays
// its music with the Ogg decoder: neither SDL_image nor SDL_mixer, nor the decoders they would
// bring for formats the game has none of.
TEST(Startup, AWindowedRunLoadsTheOggDecoderAndNoImageOrMixerLibraryOrTheirDecoders) {
    fs::path dir = TempDir("window-libs");
    int status = -1;
    std::string log =
        LoaderLog("--frames 30 --prefs " + (dir / "p.db").string(), dir, &status);
    ASSERT_EQ(status, 0);
    ASSERT_NE(log.find("file="), std::string::npos) << "no loader log";
    if (log.find("file=libSDL2-2.0.so.0 [0];  needed by") != std::string::npos)
        GTEST_SKIP() << "this build links the media libraries (FARELANE_MEDIA_ON_DEMAND off)";
    for (const char* lib : {"libSDL2-2.0.so.0", "libSDL2_ttf-2.0.so.0", "libvorbisfile.so.3"})
        EXPECT_TRUE(Loaded(log, lib)) << lib;
    for (const char* lib : {"libSDL2_mixer-2.0.so.0", "libfluidsynth.so.3", "libmodplug.so.1",
                            "libopusfile.so.0", "libSDL2_image-2.0.so.0", "libjpeg.so.62",
                            "libtiff.so.6", "libwebp.so.7"})
        EXPECT_FALSE(Loaded(log, lib)) << lib;
    fs::remove_all(dir);
}

// A whole level played headless, the crash's vibration included, started the way a player
// would (found on PATH, no store named, so the store goes to the player's data folder): none of
// it may reach SDL for a folder, a clock or a controller.
TEST(Startup, AHeldLevelWithACrashFoundOnPathWithTheDefaultStoreLoadsNoMediaLibrary) {
    fs::path dir = TempDir("held");
    fs::path home = dir / "home";
    fs::create_directories(home);
    fs::path input = dir / "input.json";
    std::ofstream(input) << R"([{"t":1.0,"tap":"TapToStart"},{"t":1.1,"hold":true}])";
    fs::path trace = dir / "trace.jsonl";
    const fs::path bin = fs::path(FARELANE_BINARY);
    std::string env = "env -u XDG_DATA_HOME HOME=" + home.string() +
                      " PATH=" + bin.parent_path().string() + ":/usr/bin:/bin ";
    int status = -1;
    std::string log;
    {
        fs::path ld = dir / "ld";
        std::string cmd = env + "LD_DEBUG=files LD_DEBUG_OUTPUT=" + ld.string() + " " +
                          bin.filename().string() + " --headless --frames 600 --set Level=2" +
                          " --input " + input.string() + " --trace " + trace.string() +
                          " >/dev/null 2>" + (dir / "stderr.txt").string();
        int st = std::system(cmd.c_str());
        status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("ld.", 0) == 0) log += ReadFile(e.path());
    }
    ASSERT_EQ(status, 0) << ReadFile(dir / "stderr.txt");
    ASSERT_NE(log.find("file="), std::string::npos) << "no loader log";
    if (log.find("file=libSDL2-2.0.so.0 [0];  needed by") != std::string::npos)
        GTEST_SKIP() << "this build links the media libraries (FARELANE_MEDIA_ON_DEMAND off)";
    EXPECT_NE(ReadFile(trace).find("\"kind\":\"vibrate\""), std::string::npos)
        << "the run never vibrated: the held car should crash on level 2";
    EXPECT_TRUE(fs::exists(home / ".local" / "share" / "farelane" / "farelane" / "prefs.db"));
    for (const char* lib : {"libSDL2-2.0.so.0", "libSDL2_image-2.0.so.0", "libSDL2_ttf-2.0.so.0",
                            "libSDL2_mixer-2.0.so.0"})
        EXPECT_FALSE(Loaded(log, lib)) << lib;
    fs::remove_all(dir);
}

TEST(Startup, TheStoreIsClosedAndTheTraceWholeWhenTheProgramEnds) {
    fs::path dir = TempDir("store");
    fs::path db = dir / "p.db", trace = dir / "t.jsonl";
    GameRun r = RunGame("--headless --frames 3 --prefs " + db.string() +
                                " --set-string Probe=done" + " --trace " + trace.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["frames"], 3);
    // A store left open (not closed before the program went) keeps its write-ahead log beside it.
    EXPECT_FALSE(fs::exists(dir / "p.db-wal"));
    EXPECT_FALSE(fs::exists(dir / "p.db-shm"));
    std::string lines = ReadFile(trace);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), '\n');
    EXPECT_NE(lines.find("\"key\":\"Probe\""), std::string::npos);
    fs::remove_all(dir);
}

// A copy of the shipped content with one level's text broken inside (an array that starts with
// a comma), where only the parser looks.
fs::path ContentWithBrokenLevel(const fs::path& dir, const std::string& level) {
    fs::path content = dir / "content";
    fs::copy(FARELANE_SOURCE_CONTENT, content, fs::copy_options::recursive);
    fs::path file = content / "levels" / level;
    std::string text = ReadFile(file);
    const std::string key = "\"children\":[";
    size_t at = text.find(key);
    if (at != std::string::npos)
        text = text.substr(0, at + key.size()) + "," + text.substr(at + key.size());
    std::ofstream(file, std::ios::binary) << text;
    return content;
}

TEST(Startup, ALevelTheRunNeverBuildsIsLeftToTheFullCheck) {
    fs::path dir = TempDir("unused-level");
    fs::path content = ContentWithBrokenLevel(dir, "level_05.json");
    std::string args =
        "--frames 1 --prefs " + (dir / "p.db").string() + " --content " + content.string();
    GameRun headless = RunGame("--headless " + args);
    EXPECT_EQ(headless.status, 0) << headless.err;
    GameRun check = RunGame("--check-content --content " + content.string());
    EXPECT_EQ(check.status, 2);
    EXPECT_NE(check.err.find("bad content: levels/level_05.json: "), std::string::npos);
    // A windowed run checks everything beside its first frames and ends on what it finds, each
    // problem said as the check says it.
    GameRun windowed = RunGame(args);
    EXPECT_EQ(windowed.status, 2);
    EXPECT_NE(windowed.err.find(check.err), std::string::npos) << windowed.err;
    fs::remove_all(dir);
}

TEST(Startup, ABrokenLevelTheHeadlessRunBuildsEndsItWithStatusTwo) {
    fs::path dir = TempDir("used-level");
    fs::path content = ContentWithBrokenLevel(dir, "level_01.json");
    GameRun r = RunGame("--headless --frames 1 --prefs " + (dir / "p.db").string() +
                                " --content " + content.string());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    // Its last words (the game may have logged before the level was built).
    std::string last = r.err.substr(r.err.rfind('\n', r.err.size() - 2) + 1);
    EXPECT_EQ(last.rfind("farelane: bad content: levels/level_01.json: /: expected valid JSON", 0),
              0u)
        << r.err;
    fs::remove_all(dir);
}

// The shipped content listed on demand names the same units in the same files as a full load,
// and each, once ready, is the unit the full load parsed.
TEST(ContentOnDemand, ListsEveryUnitOfTheFullLoadAndReadsItAlike) {
    ContentDb full, lazy;
    std::vector<ContentError> fullProblems, lazyProblems;
    full.Load(FARELANE_SOURCE_CONTENT, fullProblems);
    lazy.LoadOnDemand(FARELANE_SOURCE_CONTENT, lazyProblems);
    ASSERT_TRUE(fullProblems.empty());
    ASSERT_TRUE(lazyProblems.empty());
    EXPECT_EQ(lazy.Document("levels/level_01.json"), nullptr);  // not parsed yet
    EXPECT_NE(lazy.Document("templates/traffic.json"), nullptr);
    for (const auto* pair : {&full.scenes(), &full.templates()}) {
        for (const auto& [name, unit] : *pair) {
            const UnitDef* listed = unit->isScene ? lazy.FindScene(name) : lazy.FindTemplate(name);
            ASSERT_NE(listed, nullptr) << name;
            EXPECT_EQ(listed->file, unit->file);
            const UnitDef& ready = ContentDb::Ready(*listed);
            EXPECT_EQ(&ready, listed);  // in place: fields that point at it stay valid
            EXPECT_EQ(ready.pendingIn, nullptr);
            EXPECT_EQ(ready.objectCount, unit->objectCount) << name;
            ASSERT_EQ(ready.roots.size(), unit->roots.size()) << name;
            for (size_t i = 0; i < ready.roots.size(); ++i)
                EXPECT_EQ(ready.roots[i].name, unit->roots[i].name);
        }
    }
    EXPECT_EQ(lazy.scenes().size(), full.scenes().size());
    EXPECT_EQ(lazy.templates().size(), full.templates().size());
}

// Level files whose names can't be read off the text simply are parsed at once, so they say
// what is wrong exactly as a full load does; the ones that can are listed under the right name.
TEST(ContentOnDemand, LevelsItCannotListAreParsedAtOnceAndReportedAsByAFullLoad) {
    const char* box = R"({"name":"Box","components":[]})";
    struct Case {
        const char* what;
        std::string text;
        const char* listedAs;  // the one template's name when it can be listed, else null
    };
    std::vector<Case> cases = {
        {"a plain level", std::string(R"({"version":1,"templates":[)") + box + "]}", "Box"},
        {"an escaped name", R"({"version":1,"templates":[{"name":"B\u006fx","components":[]}]})",
         "Box"},
        {"no name", R"({"version":1,"templates":[{"components":[]}]})", nullptr},
        {"a name that is no string", R"({"version":1,"templates":[{"name":3}]})", nullptr},
        {"an empty name", R"({"version":1,"templates":[{"name":""}]})", nullptr},
        {"one name twice", std::string(R"({"version":1,"templates":[)") + box + "," + box + "]}",
         nullptr},
        {"no templates", R"({"version":1})", nullptr},
        {"no version", std::string(R"({"templates":[)") + box + "]}", "Box"},
        {"text that breaks off", std::string(R"({"version":1,"templates":[)") + box, nullptr},
    };
    for (const Case& c : cases) {
        fs::path dir = TempDir("names");
        fs::create_directories(dir / "levels");
        std::ofstream(dir / "levels" / "level_01.json", std::ios::binary) << c.text;
        ContentDb full, lazy;
        std::vector<ContentError> fullProblems, lazyProblems;
        full.Load(dir.string(), fullProblems);
        lazy.LoadOnDemand(dir.string(), lazyProblems);
        const UnitDef* box = lazy.FindTemplate("Box");
        if (c.listedAs) {
            ASSERT_NE(box, nullptr) << c.what;
            EXPECT_NE(box->pendingIn, nullptr) << c.what;
            EXPECT_TRUE(lazyProblems.empty()) << c.what;
            // Whatever the full load found comes out when the file is read.
            if (fullProblems.empty()) {
                EXPECT_EQ(ContentDb::Ready(*box).roots.size(), 1u) << c.what;
            } else {
                try {
                    ContentDb::Ready(*box);
                    ADD_FAILURE() << c.what << ": no problem thrown";
                } catch (const ContentError& e) {
                    EXPECT_EQ(std::string(e.what()), fullProblems.front().what()) << c.what;
                }
            }
        } else {
            if (box) {
                EXPECT_EQ(box->pendingIn, nullptr) << c.what;
            }
            ASSERT_EQ(lazyProblems.size(), fullProblems.size()) << c.what;
            for (size_t i = 0; i < fullProblems.size(); ++i)
                EXPECT_EQ(std::string(lazyProblems[i].what()), fullProblems[i].what()) << c.what;
        }
        fs::remove_all(dir);
    }
}

// A level file is listed from its beginning; what comes later in it is found when a name is
// missed: a second template far down the file, and a name another file gave already, which
// fails as it fails a full load.
TEST(ContentOnDemand, WhatALongLevelFileGivesAfterItsBeginningIsFoundWhenMissed) {
    std::string boxes;
    for (int i = 0; i < 400; ++i)
        boxes += std::string(i ? "," : "") + R"({"name":"Box)" + std::to_string(i) + R"("})";
    const std::string longLevel = R"({"version":1,"templates":[{"name":"Long","children":[)" +
                                  boxes + R"(]},{"name":"Later"}]})";
    ASSERT_GT(longLevel.size(), 4096u);
    struct Case {
        const char* what;
        const char* before;  // level_00.json, or null for none
        bool fine;
    };
    const Case cases[] = {
        {"a second template far down", nullptr, true},
        {"a later name another file gave", R"({"version":1,"templates":[{"name":"Later"}]})",
         false},
    };
    for (const Case& c : cases) {
        fs::path dir = TempDir("long-level");
        fs::create_directories(dir / "levels");
        if (c.before) std::ofstream(dir / "levels" / "level_00.json", std::ios::binary) << c.before;
        std::ofstream(dir / "levels" / "level_01.json", std::ios::binary) << longLevel;
        ContentDb full, lazy;
        std::vector<ContentError> fullProblems, lazyProblems;
        full.Load(dir.string(), fullProblems);
        lazy.LoadOnDemand(dir.string(), lazyProblems);
        EXPECT_TRUE(lazyProblems.empty()) << c.what;
        const UnitDef* first = lazy.FindTemplate("Long");
        ASSERT_NE(first, nullptr) << c.what;
        EXPECT_NE(first->pendingIn, nullptr) << c.what;
        if (c.fine) {
            ASSERT_TRUE(fullProblems.empty()) << c.what;
            const UnitDef* later = lazy.FindTemplate("Later");
            ASSERT_NE(later, nullptr) << c.what;
            EXPECT_EQ(later->file, "levels/level_01.json");
            EXPECT_NE(later->pendingIn, nullptr) << c.what;  // listed, not read yet
            EXPECT_EQ(lazy.templates().size(), full.templates().size()) << c.what;
            EXPECT_EQ(ContentDb::Ready(*later).roots.size(), 1u) << c.what;
            EXPECT_EQ(ContentDb::Ready(*first).objectCount, 401) << c.what;
        } else {
            ASSERT_FALSE(fullProblems.empty()) << c.what;
            try {
                lazy.templates();
                ADD_FAILURE() << c.what << ": no problem thrown";
            } catch (const ContentError& e) {
                EXPECT_EQ(std::string(e.what()), fullProblems.front().what()) << c.what;
            }
        }
        fs::remove_all(dir);
    }
}

}  // namespace
