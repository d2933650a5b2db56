#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Scripted input for headless runs (--input FILE): a JSON array of items that fire at a game
// time ("t") or some seconds after a trace event ("after": "KIND:NAME", "dt"). Items fire in
// order; an "after" item waits for an event that comes after the previous item fired.
class InputScript {
  public:
    struct Item {
        double t = -1;      // fire time; -1 until known for "after" items
        std::string after;  // KIND:NAME
        double dt = 0;
        enum Kind { Pointer, Hold, Tap } kind = Pointer;
        bool down = false;   // pointer down / hold true
        float x = 0, y = 0;  // canvas units, origin top left
        std::string target;  // Tap
    };
    // Throws std::runtime_error with a clear message for a bad file.
    void Load(const std::string& path);
    void Parse(const nlohmann::json& doc, const std::string& where);
    // Called by the trace: arms the waiting "after" item.
    void OnTrace(const std::string& kind, const nlohmann::json& line, double now);
    // Fires every due item (input phase of the frame at game time now).
    void Update(double now);
    bool done() const { return next_ >= items_.size(); }
    const std::vector<Item>& items() const { return items_; }

  private:
    std::vector<Item> items_;
    size_t next_ = 0;
    bool armed_ = false;
};
