#pragma once
#include <string>

class Engine;
class StopRule;

// Runs the engine with no window on virtual clocks (1/60 s a frame) until the stop rule says
// so, saving the --screenshot frame on the way with the software renderer.
class HeadlessRunner {
  public:
    HeadlessRunner(Engine& engine, const StopRule& stop);
    // Frame 0 is the scene as loaded, before the first frame runs.
    void SetScreenshot(std::string path, long long frame);
    // 0 when the run ended as asked; 2, with a message on stderr, when the screenshot could not
    // be written or its frame was never reached.
    int Run();
    long long frames() const { return frames_; }

  private:
    bool ShootIfDue();

    Engine& engine_;
    const StopRule& stop_;
    std::string screenshotPath_;
    long long screenshotFrame_ = -1;
    bool shot_ = false;
    bool stamped_ = false;  // the first fixed step was told (StartupStamp.h)
    long long frames_ = 0;
};
