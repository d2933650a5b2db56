/*
 * Runs the built game through the shell and reads single integers back from its store file.
 * Standard output arrives through the pipe and standard error through a temporary file, since
 * popen carries only one stream. Both are gathered after the game has ended, and the file is then
 * removed.
 */
#include "GameRun.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

GameRun RunGame(const std::string& args, const std::string& env) {
    GameRun r;
    std::string errFile = (fs::temp_directory_path() / "farelane-run-err-XXXXXX").string();
    // mkstemp fills in the X's inside errFile itself; if it fails, the game is not run and the
    // status stays -1.
    int fd = ::mkstemp(errFile.data());
    if (fd < 0) return r;
    ::close(fd);
    std::string cmd = (env.empty() ? "" : env + " ") + std::string(FARELANE_BINARY) + " " + args +
                      " 2>" + errFile;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        std::array<char, 4096> buf{};
        for (size_t n; (n = std::fread(buf.data(), 1, buf.size(), p)) > 0;) r.out.append(buf.data(), n);
        int st = ::pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    std::ifstream in(errFile, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    r.err = ss.str();
    fs::remove(errFile);
    return r;
}

std::optional<int> StoredInt(const std::string& storeFile, const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<int> v;
    if (sqlite3_open_v2(storeFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key=? AND kind='int'", -1, &st,
                           nullptr);
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) v = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    // SQLite hands out a handle even when opening fails, so it is closed on both paths.
    sqlite3_close(db);
    return v;
}
