#include "engine/platform/Trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <nlohmann/json.hpp>

#include "engine/core/Time.h"

Trace::Trace() : previous_(current_) {
    current_ = this;
}

Trace::~Trace() {
    Close();
    // Traces end in the reverse order of their making (the runtime's, then a test's own).
    if (current_ == this) current_ = previous_;
}

bool Trace::Open(const std::string& path) {
    Close();
    // The trace holds the player's stored values: for the player's eyes only, whatever the umask.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, 0600);
    file_ = ::fdopen(fd, "w");
    if (!file_) ::close(fd);
    return file_ != nullptr;
}

void Trace::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

namespace {
// Game values are 32-bit floats: write them as the shortest text of the float (0.4, not
// 0.4000000059604645).
double Short(double d) {
    float f = static_cast<float>(d);
    if (static_cast<double>(f) != d) return d;
    char buf[32];
#if __cpp_lib_to_chars
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    *r.ptr = '\0';
#else
    // The browser build's library has no floating-point to_chars: the fewest digits that read
    // back as the same float (at most 9 do).
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(f));
        if (std::strtof(buf, nullptr) == f) break;
    }
#endif
    return std::strtod(buf, nullptr);
}

nlohmann::json Short(const nlohmann::json& v) {
    return v.is_number_float() ? nlohmann::json(Short(v.get<double>())) : v;
}

// Lines are written into one buffer that keeps its room, through one serializer that writes
// into it: a line costs no allocation once the buffer has grown to the longest line.
struct LineWriter {
    std::string text;
    nlohmann::detail::serializer<nlohmann::json> out{nlohmann::detail::output_adapter<char>(text),
                                                     ' ', nlohmann::json::error_handler_t::replace};

    // A key or a kind: plain names, so only quotes and backslashes need escaping.
    void Quoted(const char* name) {
        text += '"';
        for (const char* c = name; *c; ++c) {
            if (*c == '"' || *c == '\\') text += '\\';
            text += *c;
        }
        text += '"';
    }
    void Key(const char* key) {
        Quoted(key);
        text += ':';
    }
    void Number(double d) {
        // The same text the library writes for a number, without a json value around it.
        out.dump(nlohmann::json(d), false, false, 0);
    }
};

LineWriter& Writer() {
    static LineWriter w;
    return w;
}
}  // namespace

void Trace::Emit(const char* kind, nlohmann::json fields) {
    const bool heard = !listeners_.empty() || wanted(kind);
    if (!file_ && !heard) return;
    const double t = Short(static_cast<double>(Time::time()));
    const double rt = Short(static_cast<double>(Time::realtimeSinceStartup()));
    if (file_) {
        // Frame, clocks and kind first, as readers expect; then the fields in key order.
        LineWriter& w = Writer();
        w.text.clear();
        w.text += "{\"f\":";
        char num[24];
        auto r = std::to_chars(num, num + sizeof num, Time::frameCount());
        w.text.append(num, r.ptr);
        w.text += ',';
        w.Key("t");
        w.Number(t);
        w.text += ',';
        w.Key("rt");
        w.Number(rt);
        w.text += ',';
        w.Key("kind");
        w.Quoted(kind);
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            w.text += ',';
            w.Key(it.key().c_str());
            if (it->is_number_float())
                w.Number(Short(it->get<double>()));
            else
                w.out.dump(*it, false, false, 0);
        }
        w.text += "}\n";
        std::fwrite(w.text.data(), 1, w.text.size(), file_);
        std::fflush(file_);
    }
    if (!heard) return;
    nlohmann::json line = nlohmann::json::object();
    line["f"] = Time::frameCount();
    line["t"] = t;
    line["rt"] = rt;
    line["kind"] = kind;
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = Short(it.value());
    std::string k = kind;
    // Listeners may add listeners: index loop.
    for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i](k, line);
    for (size_t i = 0; i < kindListeners_.size(); ++i)
        if (kindListeners_[i].kind == k) kindListeners_[i].listener(k, line);
}

const char* Trace::MatchField(const std::string& kind) {
    if (kind == "log") return "text";
    if (kind == "sound" || kind == "screen" || kind == "scene") return "name";
    if (kind == "state") return "stateGame";
    if (kind == "text") return "object";
    if (kind == "prefs") return "key";
    if (kind == "vibrate") return "ms";
    if (kind == "analytics") return "event";
    if (kind == "ad") return "op";
    if (kind == "url") return "address";
    if (kind == "tap") return "target";
    if (kind == "outcome") return "result";
    if (kind == "bot") return "level";
    return "name";
}

bool Trace::IsPattern(const std::string& pattern) {
    auto colon = pattern.find(':');
    return colon != std::string::npos && colon > 0 && colon + 1 < pattern.size();
}

bool Trace::Matches(const std::string& kind, const nlohmann::json& line,
                    const std::string& pattern) {
    auto colon = pattern.find(':');
    if (pattern.compare(0, colon, kind) != 0) return false;
    if (colon == std::string::npos) return true;
    // The stored sound setting mutes and unmutes every source at start: those are no plays.
    if (kind == "sound") {
        auto op = line.find("op");
        if (op == line.end() || *op != "play") return false;
    }
    std::string name = pattern.substr(colon + 1);
    auto it = line.find(MatchField(kind));
    if (it == line.end()) return false;
    if (it->is_string()) return it->get<std::string>() == name;
    return it->dump() == name;
}

namespace {
bool g_echo = true;
}

void Debug::SetEcho(bool echo) {
    g_echo = echo;
}

std::string Debug::Escaped(std::string_view text) {
    // Names in log lines come from content files, input scripts and the store: a newline or a
    // terminal control sequence among them must not start a line of its own or drive the
    // terminal.
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void Debug::Log(std::string_view text) {
    if (g_echo) std::cerr << Escaped(text) << '\n';
    if (Trace* t = Trace::Current(); t && t->wanted()) t->Emit("log", {{"text", text}});
}
