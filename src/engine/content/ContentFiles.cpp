/*
 * Answers whether a relative path names a regular file by walking it part by part through cached
 * folder listings, comparing the spelling itself instead of asking the file system. A file added
 * to a folder after it was listed is not seen.
 */
#include "engine/content/ContentFiles.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

ContentFiles::ContentFiles(std::string root) : root_(std::move(root)) {}

const std::map<std::string, bool>& ContentFiles::Listing(const std::string& dir) {
    // The empty entry goes in before the folder is read, so one that is missing or unreadable is
    // remembered as empty and not tried again.
    auto [it, fresh] = listings_.try_emplace(dir);
    if (!fresh) return it->second;
    std::error_code ec;
    fs::directory_iterator entries(fs::path(root_) / dir, ec), end;
    for (; !ec && entries != end; entries.increment(ec)) {
        std::error_code typeEc;
        bool folder = entries->is_directory(typeEc);
        if (folder || entries->is_regular_file(typeEc))
            it->second.emplace(entries->path().filename().string(), folder);
    }
    return it->second;
}

bool ContentFiles::Exists(const std::string& rel) {
    if (rel.empty() || rel.front() == '/') return false;
    std::string dir;
    size_t from = 0;
    while (true) {
        size_t slash = rel.find('/', from);
        std::string part = rel.substr(from, slash == std::string::npos ? slash : slash - from);
        if (part.empty() || part == "." || part == "..") return false;
        const auto& names = Listing(dir);
        auto found = names.find(part);
        if (found == names.end()) return false;
        if (slash == std::string::npos) return !found->second;
        if (!found->second) return false;
        // For "sounds/ui/click.ogg" the folders listed are "", "sounds" and "sounds/ui".
        dir += (dir.empty() ? "" : "/") + part;
        from = slash + 1;
    }
}
