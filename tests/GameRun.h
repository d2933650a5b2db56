#pragma once
// Running the built game as a player's shell would, and reading its store file as outside tools
// do: for the suites that check a whole run from outside.
#include <optional>
#include <string>

struct GameRun {
    int status = -1;  // the exit status, -1 when the game did not exit normally
    std::string out;  // standard output (the summary line of a headless run)
    std::string err;  // standard error (the log and the program's messages)
};

// build/farelane with args; env is a list of assignments put before the command
// ("LANG=vi_VN.UTF-8", "LD_DEBUG=files LD_DEBUG_OUTPUT=/tmp/ld").
GameRun RunGame(const std::string& args, const std::string& env = "");

// An integer row of a store file, read with the sqlite3 library; nullopt when the key is missing,
// is no integer, or the file cannot be opened.
std::optional<int> StoredInt(const std::string& storeFile, const std::string& key);
