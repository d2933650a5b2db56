/*
 * Finds the content folder by building an ordered list of candidates and taking the first that has
 * a scenes subfolder. One candidate is worked out from the program's own location; the others come
 * from the environment or are compiled in. An earlier match hides the later ones.
 */
#include "engine/content/ContentLocator.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string ContentLocator::ExecutableDir(const char* argv0) {
    std::error_code ec;
    if (argv0 && std::string_view(argv0).find('/') != std::string_view::npos) {
        // Follows a symlink such as /usr/games/farelane to the real program.
        fs::path exe = fs::weakly_canonical(fs::absolute(argv0, ec), ec);
        if (!ec) return exe.parent_path().string();
    }
    // Found on PATH: ask the system where the running program lives (on Linux without SDL, which
    // a headless run does not load).
#ifdef __linux__
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && self.has_parent_path()) return self.parent_path().string();
#endif
    std::string dir;
    if (char* base = SDL_GetBasePath()) {
        // Copied first, since SDL's buffer has to be given back with SDL_free.
        dir = base;
        SDL_free(base);
    }
    return dir;
}

std::vector<std::string> ContentLocator::Candidates(const char* argv0) {
    std::vector<std::string> out;
    if (const char* env = std::getenv("FARELANE_CONTENT"); env && *env) out.push_back(env);
    std::string exeDir = ExecutableDir(argv0);
    // With /usr/games this gives /usr/share/farelane/content; the ".." is resolved in the text
    // alone.
    if (!exeDir.empty())
        out.push_back((fs::path(exeDir) / ".." / "share" / "farelane" / "content")
                          .lexically_normal()
                          .string());
#ifdef FARELANE_INSTALL_CONTENT
    out.push_back(FARELANE_INSTALL_CONTENT);
#endif
#ifdef FARELANE_SOURCE_CONTENT
    out.push_back(FARELANE_SOURCE_CONTENT);
#endif
    return out;
}

std::string ContentLocator::Find(const char* argv0) {
    std::error_code ec;
    // With ec given, a folder that is missing or can't be looked at counts as no match instead of
    // throwing.
    for (const std::string& dir : Candidates(argv0))
        if (fs::is_directory(fs::path(dir) / "scenes", ec)) return dir;
    return "";
}

std::string FindContentRoot(const char* argv0) {
    return ContentLocator::Find(argv0);
}
