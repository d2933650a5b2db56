#pragma once
#include <functional>
#include <mutex>
#include <vector>

// Work that a platform SDK reports on its own thread (an ad network's events on the phone's UI
// thread) and that must run on the game's main thread: posted from anywhere, run in order at
// the next Drain, which the advertising manager calls once a frame.
class MainThreadQueue {
  public:
    static void Post(std::function<void()> work);
    // Runs what was posted before this call; work posted meanwhile waits for the next one.
    static void Drain();

  private:
    static inline std::mutex mutex_;
    static inline std::vector<std::function<void()>> posted_;
};
