// Listeners of one kind: the run's own readers (the outcome, the quit) hear their lines without
// making every other line worth building.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/platform/Trace.h"

TEST(TraceListener, AListenerOfOneKindHearsOnlyThatKindAndLeavesTheTraceUnwanted) {
    Trace trace;
    std::vector<std::string> heard;
    trace.AddListener("outcome", [&](const std::string& kind, const nlohmann::json& line) {
        heard.push_back(kind + ":" + line.value("result", ""));
    });
    EXPECT_FALSE(trace.wanted()) << "game code would build every text and sound line for nobody";
    EXPECT_TRUE(trace.wanted("outcome")) << "the outcome must still be built for its listener";
    EXPECT_FALSE(trace.wanted("text"));
    trace.Emit("text", {{"object", "FareLabel"}, {"value", "$5"}});
    trace.Emit("outcome", {{"result", "victory"}, {"level", 3}});
    EXPECT_EQ(heard, std::vector<std::string>{"outcome:victory"});

    // A listener of every kind hears both, and the one-kind listener still hears its own.
    std::vector<std::string> all;
    trace.AddListener([&](const std::string& kind, const nlohmann::json&) { all.push_back(kind); });
    EXPECT_TRUE(trace.wanted());
    trace.Emit("text", {{"object", "FareLabel"}, {"value", "$6"}});
    trace.Emit("outcome", {{"result", "gameover"}, {"level", 3}});
    EXPECT_EQ(all, (std::vector<std::string>{"text", "outcome"}));
    EXPECT_EQ(heard, (std::vector<std::string>{"outcome:victory", "outcome:gameover"}));
}
