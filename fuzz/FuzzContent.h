// A small content folder for the fuzz targets: the shipped templates, sound table, language
// tables and sprites, copied from the source tree,
// with one file replaced by the fuzzed text.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fuzzing {

namespace fs = std::filesystem;

// A fresh folder under the temporary one that holds copies of the shipped content's folders
// named in `linked`; made once per process.
inline fs::path ContentFolder(const char* name, std::initializer_list<const char*> linked) {
    fs::path dir = fs::temp_directory_path() /
                   ("farelane-fuzz-" + std::string(name) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path source = FARELANE_SOURCE_CONTENT;
    for (const char* sub : linked) {
        fs::create_directories(dir / sub);
        for (const auto& e : fs::directory_iterator(source / sub))
            fs::copy(e.path(), dir / sub / e.path().filename());
    }
    return dir;
}

// Writes text to dir/rel, replacing the file of the same name.
inline void WriteFile(const fs::path& dir, const std::string& rel, const std::string& text) {
    fs::path p = dir / rel;
    fs::create_directories(p.parent_path());
    fs::remove(p);
    std::ofstream(p, std::ios::binary) << text;
}

}  // namespace fuzzing
