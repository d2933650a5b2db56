#include "engine/platform/Trace.h"

#include <charconv>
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
    file_ = std::fopen(path.c_str(), "w");
    return file_ != nullptr;
}

void Trace::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

namespace {
// Game values are 32-bit floats: write them as the shortest text of the float (0.4, not
// 0.4000000059604645).
nlohmann::json Short(const nlohmann::json& v) {
    if (!v.is_number_float()) return v;
    double d = v.get<double>();
    float f = static_cast<float>(d);
    if (static_cast<double>(f) != d) return v;
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    *r.ptr = '\0';
    return std::strtod(buf, nullptr);
}
}  // namespace

void Trace::Emit(const char* kind, nlohmann::json fields) {
    if (!wanted()) return;
    // Ordered: frame, clocks and kind first, as readers expect.
    nlohmann::ordered_json line;
    line["f"] = Time::frameCount();
    line["t"] = Short(Time::time());
    line["rt"] = Short(Time::realtimeSinceStartup());
    line["kind"] = kind;
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = Short(it.value());
    if (file_) {
        std::string s = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        s.push_back('\n');
        std::fwrite(s.data(), 1, s.size(), file_);
        std::fflush(file_);
    }
    if (listeners_.empty()) return;
    std::string k = kind;
    nlohmann::json plain = line;
    // Listeners may add listeners: index loop.
    for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i](k, plain);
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

void Debug::Log(const std::string& text) {
    if (g_echo) std::cerr << text << '\n';
    if (Trace* t = Trace::Current(); t && t->wanted()) t->Emit("log", {{"text", text}});
}
