#pragma once
#include <string>
#include <sys/types.h>

// The full content check (--check-content) of a windowed run, in a second process of the game
// started once the first frame is up: the window opens on content loaded on demand, as a
// headless run's, while the check reads every file and builds every unit in a process of its
// own, so that neither its time nor its memory stands before the first frame. Its problems end the run
// as a failed start-up check would: every line printed, status 2.
class ContentCheckProcess {
  public:
    ContentCheckProcess() = default;
    ~ContentCheckProcess();
    ContentCheckProcess(const ContentCheckProcess&) = delete;
    ContentCheckProcess& operator=(const ContentCheckProcess&) = delete;

    // Whether this platform can run the check beside the game.
    static bool Available();
    // Starts `exe --check-content --content root`; false (the reason in *error) when it could
    // not be started, and the caller checks in its own process instead.
    bool Start(const std::string& exe, const std::string& root, std::string* error);
    // Reads what the check has written so far and whether it has ended; never blocks.
    void Poll();
    // Waits for the check to end.
    void Wait();
    bool running() const { return pid_ > 0; }
    bool started() const { return started_; }
    // Ended and found problems (or could not finish): the run is over.
    bool failed() const { return failed_; }
    // What the check wrote on its standard error: its problem lines.
    const std::string& report() const { return report_; }

  private:
    void Read(bool block);
    void Ended(int status);

    pid_t pid_ = -1;
    int fd_ = -1;
    bool started_ = false;
    bool failed_ = false;
    std::string report_;
};
