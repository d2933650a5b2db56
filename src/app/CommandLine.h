#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The command line of build/farelane. Every flag works windowed too, where it makes sense.
struct Options {
    bool headless = false;
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::string until;
    std::string prefsPath;
    std::string dataDir;
    std::vector<std::pair<std::string, int>> setInts;
    std::vector<std::pair<std::string, std::string>> setStrings;
    std::optional<std::uint64_t> seed;
    std::string inputPath;
    std::string tracePath;
    bool traceCar = false;
    bool checkContent = false;
    bool dev = false;
    bool help = false;
    bool version = false;
    std::string screenshotPath;
    long long screenshotFrame = -1;
    std::string scene = "Gameplay";
    std::string contentDir;
    std::string language;  // canonical name ("Vietnamese"); "" for the device's own
    bool listComponents = false;
    // Flags whose features come later: named here so they are refused clearly.
    std::string unavailable;
    std::string bot, ads, reward;
    double botWait = 0;  // seconds the autopilot waits on each start screen
};

// A headless run with neither --frames nor --seconds stops at this much game time.
constexpr double kHeadlessSecondsLimit = 600;

// Parses argv. On a bad argument returns false with a one-line reason in *error.
bool ParseCommandLine(int argc, char** argv, Options* out, std::string* error);
const char* UsageText();
