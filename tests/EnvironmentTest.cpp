// What the program says about its surroundings: log lines that stay one line whatever a name
// holds, the files it makes for the player alone, a machine without a display or a sound card.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/platform/Trace.h"

namespace fs = std::filesystem;

namespace {

struct Result {
    // Stays -1 when the command did not exit by itself, for example when a signal ended it.
    int status = -1;
    std::string err;
};

// Runs cmd and waits for it, dropping standard output and returning standard error. The
// redirections are appended to the text, so in "umask 000; game" they apply to the last command
// only. dir must exist, and each call overwrites its err.txt.
Result Shell(const std::string& cmd, const fs::path& dir) {
    const fs::path err = dir / "err.txt";
    Result r;
    int st = std::system((cmd + " >/dev/null 2>" + err.string()).c_str());
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::ifstream in(err);
    std::stringstream ss;
    ss << in.rdbuf();
    r.err = ss.str();
    return r;
}

class Environment : public testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("farelane-env-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST(LogLines, ControlCharactersInNamesAreWrittenOut) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain name", "plain name"},
        {"two\nlines", "two\\nlines"},
        {"car\r\tx", "car\\r\\tx"},
        {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
        {"del\x7f", "del\\x7f"},
        {"HUẾ", "HUẾ"},
    };
    // A newline must come out as two characters, a backslash and an n. The bytes of a UTF-8 letter
    // are not control characters and pass unchanged.
    for (const Case& c : cases) EXPECT_EQ(Debug::Escaped(c.in), c.out) << c.in;
}

// Whatever the umask, and whichever flag named them: folders 0700, store and trace 0600.
TEST_F(Environment, TheStoreAndTheTraceAreThePlayersAlone) {
    // Neither "made" nor "data" exists yet, so the program has to create the parent folder as well
    // as the last one.
    const fs::path data = dir / "made" / "data";
    const fs::path trace = dir / "trace.jsonl";
    for (const std::string flag : {"--data-dir " + data.string(),
                                   "--prefs " + (data / "other" / "p.db").string()}) {
        // The second flag must start without the folders the first one made, or their modes would
        // be tested instead of its own.
        fs::remove_all(dir / "made");
        // A umask of 000 masks no permission bits, so narrow modes can only come from the program
        // itself.
        Result r = Shell("umask 000; " + std::string(FARELANE_BINARY) +
                             " --headless --frames 5 --trace " + trace.string() + " " + flag,
                         dir);
        ASSERT_EQ(r.status, 0) << r.err;
        for (const fs::path& p : {dir / "made", data}) {
            EXPECT_EQ(fs::status(p).permissions(), fs::perms::owner_all) << p;
        }
        // The iterator does not visit "made" itself, which is why the loop above checks it by
        // name.
        for (const auto& e : fs::recursive_directory_iterator(dir / "made")) {
            auto want = e.is_directory() ? fs::perms::owner_all
                                         : fs::perms::owner_read | fs::perms::owner_write;
            EXPECT_EQ(e.status().permissions(), want) << e.path();
        }
        EXPECT_EQ(fs::status(trace).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    }
}

TEST_F(Environment, NoDisplayIsOneLineNamingHeadlessAndStatusTwo) {
    // Unsetting these variables gives the same result on a desktop, and when the suite itself runs
    // with a dummy video driver.
    Result r = Shell("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                         std::string(FARELANE_BINARY) + " --frames 5 --prefs " +
                         (dir / "p.db").string(),
                     dir);
    EXPECT_EQ(r.status, 2) << r.err;
    // rfind with position 0 matches only at the start of the text.
    EXPECT_EQ(r.err.rfind("farelane: no display", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// Without a sound card the game says so in its own line; the sound library's search for one
// stays off the terminal.
TEST_F(Environment, NoSoundCardIsTheGamesOwnLine) {
    // The dummy video driver lets the run get past the display check, while ALSA is pointed at a
    // device that does not exist.
    Result r = Shell("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=alsa AUDIODEV=nonexistent:99 " +
                         std::string(FARELANE_BINARY) + " --frames 5 --prefs " +
                         (dir / "p.db").string(),
                     dir);
    ASSERT_EQ(r.status, 0) << r.err;
    // Without the game's line a device was opened after all, so there is no failed search to
    // check.
    if (r.err.find("playing silently") == std::string::npos)
        GTEST_SKIP() << "this machine has a sound device";
    EXPECT_EQ(r.err.find("ALSA lib"), std::string::npos) << r.err;
}

}  // namespace
