#pragma once
#include <string>
#include <string_view>

class GameObject;

// The words a UI or world text shows, and who wrote them last. Game writes are "text" trace
// lines named after the object; writing the text already shown is no news (no line, no work)
// unless the last text came from a term, in which case the game takes it over. The string's
// room passes from a text gone to the next one made, so clones write without allocating.
class WrittenText {
  public:
    WrittenText();
    ~WrittenText();
    WrittenText(const WrittenText&) = delete;
    WrittenText& operator=(const WrittenText&) = delete;

    const std::string& str() const { return text_; }
    // The authored text, for the field reader.
    std::string& authored() { return text_; }
    void SetByGame(const GameObject* owner, std::string_view value);
    void SetByTerm(const std::string& value);
    bool gameWroteLast() const { return gameWroteLast_; }

  private:
    static constexpr size_t kRoom = 47;  // a passenger's line or a caption
    std::string text_;
    bool gameWroteLast_ = false;
};
