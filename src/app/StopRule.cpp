/*
 * Gathers the reasons to end a run: the limits are compared when Done is called, while the
 * listeners set by Watch only record state, so a matching event takes effect at the next Done
 * call.
 */
#include "app/StopRule.h"

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "engine/core/Time.h"
#include "engine/platform/Trace.h"

StopRule::StopRule(std::optional<long long> frames, std::optional<double> seconds,
                   std::string until, bool headless)
    : frames_(frames), seconds_(seconds), until_(std::move(until)) {
    // Either limit alone suppresses the default, so a headless run given only frames has no time
    // limit.
    if (headless && !frames_ && !seconds_) seconds_ = kHeadlessSecondsLimit;
}

void StopRule::Watch(Trace& trace) {
    trace.AddListener("outcome", [this](const std::string&, const nlohmann::json& line) {
        result_ = line.value("result", "running");
    });
    trace.AddListener("scene", [this](const std::string&, const nlohmann::json&) {
        result_ = "running";
    });
    trace.AddListener("quit", [this](const std::string&, const nlohmann::json&) {
        quitRequested_ = true;
    });
    if (until_.empty()) return;
    trace.AddListener([this](const std::string& kind, const nlohmann::json& line) {
        if (Trace::Matches(kind, line, until_)) untilMatched_ = true;
    });
}

bool StopRule::Done(long long frames) const {
    // A limit of 0 counts as set: Done(0) finds 0 >= 0 and is true before any frame.
    if (frames_ && frames >= *frames_) return true;
    // Game time is a sum of 1/60 s steps: allow for its rounding.
    if (seconds_ && Time::timeAsDouble() + 1e-9 >= *seconds_) return true;
    return untilMatched_ || quitRequested_;
}
