#pragma once
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/input/InputSource.h"

// Scripted input (--input FILE): a JSON array of items that fire at a game time ("t") or some
// seconds after a trace event ("after": "KIND:NAME", "dt"). Items fire in order; an "after" item
// waits for an event that comes after the previous item fired. Each item does one thing:
//   {"pointer":"down"|"up","x":X,"y":Y}  (canvas units, origin top left)
//   {"hold":true|false}                  (like the space bar)
//   {"tap":"NAME"}                       (press and release on the centre of that UI element)
//   {"key":"back"}                       (the back key: Escape, Android's back)
class InputScript : public InputSource {
  public:
    // A file that is not a script: names the file and, for a JSON syntax error, the line, column
    // and byte; for a bad item, its JSON pointer.
    class Error : public std::runtime_error {
      public:
        using std::runtime_error::runtime_error;
    };

    struct Item {
        double t = -1;      // fire time; -1 until known for "after" items
        std::string after;  // KIND:NAME
        double dt = 0;
        enum Kind { Pointer, Hold, Tap, Key } kind = Pointer;
        bool down = false;   // pointer down / hold true
        float x = 0, y = 0;  // canvas units, origin top left
        std::string target;  // Tap
    };

    // Both throw Error.
    void Load(const std::string& path);
    void ParseText(const std::string& text, const std::string& where);

    // Arms the waiting "after" item when the event matches it (the runner forwards every trace
    // event here). now: game time of the event.
    void OnTrace(const std::string& kind, const nlohmann::json& line, double now);
    // Queues every due item.
    void Poll(double now, InputQueue& queue) override;

    bool done() const { return next_ >= items_.size(); }
    const std::vector<Item>& items() const { return items_; }

  private:
    void Parse(const nlohmann::json& doc, const std::string& where);

    std::vector<Item> items_;
    size_t next_ = 0;
    bool armed_ = false;
};
