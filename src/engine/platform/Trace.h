#pragma once
#include <cstdio>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

// Every observable event as one JSON line: {"f":FRAME,"t":GAME_S,"rt":REAL_S,"kind":K,...}.
// Listeners (scripted input waiting for an event, --until) see the same events. Each line is
// flushed as it is written, so a run that is killed leaves every line up to its last one.
// The newest live trace is the current one: the debug log writes there.
class Trace {
  public:
    using Listener = std::function<void(const std::string& kind, const nlohmann::json& line)>;
    Trace();
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    bool Open(const std::string& path);
    void Close();
    // Cheap check before building a line.
    bool wanted() const { return file_ != nullptr || !listeners_.empty(); }
    // The same for a line of one kind, counting the listeners of that kind too.
    bool wanted(std::string_view kind) const {
        if (wanted()) return true;
        for (const KindListener& l : kindListeners_)
            if (l.kind == kind) return true;
        return false;
    }
    void Emit(const char* kind, nlohmann::json fields);
    void AddListener(Listener l) { listeners_.push_back(std::move(l)); }
    // A listener for one kind only. It does not make the trace wanted: the kinds that a run
    // itself reads (a level's "outcome", the game's "quit") are emitted whether wanted or not.
    void AddListener(std::string kind, Listener l) {
        kindListeners_.push_back({std::move(kind), std::move(l)});
    }
    bool carTrace = false;

    // The trace the debug log writes to, or null.
    static Trace* Current() { return current_; }

    // The field that KIND:NAME patterns match for each kind.
    static const char* MatchField(const std::string& kind);
    // KIND:NAME with both parts given.
    static bool IsPattern(const std::string& pattern);
    // Whether the line is an event of the pattern. A "sound" pattern matches a play of the sound
    // only (not its volume, mute or stop lines).
    static bool Matches(const std::string& kind, const nlohmann::json& line,
                        const std::string& pattern);

  private:
    static inline Trace* current_ = nullptr;
    Trace* previous_ = nullptr;
    std::FILE* file_ = nullptr;
    std::vector<Listener> listeners_;
    struct KindListener {
        std::string kind;
        Listener listener;
    };
    std::vector<KindListener> kindListeners_;
};

// The debug log: stderr and "log" trace lines.
namespace Debug {
void Log(std::string_view text);
// text with its control characters written as \n, \t, \x1b..., so that it stays one line.
std::string Escaped(std::string_view text);
// Tests silence stderr; the trace still gets the lines.
void SetEcho(bool echo);
}  // namespace Debug
