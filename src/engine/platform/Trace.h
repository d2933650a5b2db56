#pragma once
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Every observable event as one JSON line: {"f":FRAME,"t":GAME_S,"rt":REAL_S,"kind":K,...}.
// Listeners (scripted input waiting for an event, --until) see the same events.
class Trace {
  public:
    using Listener = std::function<void(const std::string& kind, const nlohmann::json& line)>;
    ~Trace();
    bool Open(const std::string& path);
    void Close();
    // Cheap check before building a line.
    bool wanted() const { return file_ != nullptr || !listeners_.empty(); }
    void Emit(const char* kind, nlohmann::json fields);
    void AddListener(Listener l) { listeners_.push_back(std::move(l)); }
    bool carTrace = false;

    // The field that KIND:NAME patterns match for each kind.
    static const char* MatchField(const std::string& kind);
    static bool Matches(const std::string& kind, const nlohmann::json& line,
                        const std::string& pattern);

  private:
    std::FILE* file_ = nullptr;
    std::vector<Listener> listeners_;
};

// The debug log: stderr and "log" trace lines.
namespace Debug {
void Log(const std::string& text);
// Tests silence stderr; the trace still gets the lines.
void SetEcho(bool echo);
}  // namespace Debug
