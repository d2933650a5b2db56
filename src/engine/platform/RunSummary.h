#pragma once
#include <string>

// What a headless run reports on exit; game code keeps it current.
struct RunSummary {
    static inline std::string result = "running";  // "victory" | "endgame" | "gameover" | "running"
    static inline bool quitRequested = false;      // the game asked the app to end
};
