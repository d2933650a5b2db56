#pragma once
#include <string>
#include <vector>

// Where the game's content/ folder is, for an installed game and for one run from its build
// tree alike.
class ContentLocator {
  public:
    // The folders to try, in order: $FARELANE_CONTENT, <exe dir>/../share/farelane/content, the
    // install prefix given at build time, the source tree's content/.
    static std::vector<std::string> Candidates(const char* argv0);
    // The first candidate that holds a scenes/ folder, or "" if none does.
    static std::string Find(const char* argv0);
    // The program's folder: argv0's if it names a path, else the running executable's.
    static std::string ExecutableDir(const char* argv0);
};

// Shorthand for main(): ContentLocator::Find.
std::string FindContentRoot(const char* argv0);
