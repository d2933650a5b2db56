#pragma once
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "app/ContentCheckProcess.h"
#include "app/StopRule.h"
#include "bot/Autopilot.h"
#include "engine/input/InputScript.h"
#include "engine/loop/Runtime.h"

// One run of build/farelane after its command line was read: content, services, the first
// scene, then the headless or the windowed runner, and the summary line of a headless run.
class App {
  public:
    App(Options options, std::string argv0);
    // The exit status: 0 for a completed run, 2 for bad arguments, input script or content.
    int Run();
    // Closes everything that reaches outside the process (store, trace, sound, SDL) after the
    // scene's last hooks; the content stays for the destructor, or for the system to reclaim.
    void Close() { runtime_.Close(); }

  private:
    int Fail(const std::string& message) const;
    // Prints every content problem; false when there was one.
    bool LoadContent();
    // Starts the full content check beside a windowed run, once.
    void StartContentCheck();
    // Waits for that check (started now if it was not); when it found problems, prints them
    // all (they include whatever this process met) and answers true.
    bool ReportedByCheck();
    void SetServiceFlags();
    // The headless or the windowed runner, from the first scene on.
    int RunFrames();
    std::string ContentRoot() const;
    std::string StorePath() const;
    std::string DeviceLanguage() const;
    void WriteStartValues();
    void PrintSummary(long long frames) const;

    Options o_;
    std::string argv0_;
    // Declared before the runtime, so they outlive it: the trace's listeners point into them and
    // the trace sends events until the runtime's engine is gone.
    InputScript script_;
    std::unique_ptr<Autopilot> bot_;
    StopRule stop_;
    ContentCheckProcess check_;
    bool checkBeside_ = false;  // the full check runs in check_'s process
    Runtime runtime_;
};
