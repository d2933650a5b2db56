#pragma once
#include <stdexcept>
#include <string>

// A content file that is not what the game expects: names the file, the JSON pointer and what
// was expected there. Loading stops; the program reports it and exits with status 2.
class ContentError : public std::runtime_error {
  public:
    ContentError(std::string file, std::string pointer, std::string expected)
        : std::runtime_error(file + ": " + (pointer.empty() ? "/" : pointer) + ": " + expected),
          file_(std::move(file)),
          pointer_(std::move(pointer)),
          expected_(std::move(expected)) {}
    const std::string& file() const { return file_; }
    const std::string& pointer() const { return pointer_; }
    const std::string& expected() const { return expected_; }

  private:
    std::string file_, pointer_, expected_;
};
