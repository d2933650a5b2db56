#pragma once
#include <functional>
#include <string>

class Engine;

struct WindowOptions {
    int width = 450, height = 800;
    std::string title = "Fare Lane";
    bool vsync = true;
    std::string screenshotPath;  // saved after frame screenshotFrame (0: before the first frame)
    long long screenshotFrame = -1;
    long long maxFrames = 0;                   // 0: until the window closes
    std::function<void(bool paused)> onPause;  // focus lost / app sent away, and back
    std::function<bool()> shouldQuit;          // asked after every frame
    std::function<void()> onFrame;             // after every frame
};

// Opens the window and runs the engine in it on real clocks until the window closes (or
// shouldQuit / maxFrames says so): events, Frame(real delta), draw, present, pacing to
// Time::targetFrameRate(). The window is the engine's input source meanwhile. Returns 0, 1 when
// no window could be opened, 2 when the screenshot could not be written or its frame was never
// reached.
int RunWindowed(Engine& engine, const WindowOptions& opts);
