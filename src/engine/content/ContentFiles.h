#pragma once
#include <map>
#include <string>
#include <unordered_map>

// The files of a content folder as they are written. Case matters, as it does in a phone's
// package, even on a desktop whose file system would not care: a name is found only when every
// part of it is spelt exactly so. Each folder is listed once.
class ContentFiles {
  public:
    explicit ContentFiles(std::string root);
    // Whether rel ("sounds/click.ogg") is a regular file inside the folder. Absolute paths, empty
    // parts, "." and ".." never are.
    bool Exists(const std::string& rel);

  private:
    // Names in a folder (relative to the root) and whether each is a folder itself.
    const std::map<std::string, bool>& Listing(const std::string& dir);
    std::string root_;
    std::unordered_map<std::string, std::map<std::string, bool>> listings_;
};
