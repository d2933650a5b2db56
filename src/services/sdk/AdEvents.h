#pragma once
#include <functional>
#include <string>

// The events an interstitial or a banner raises, on the main thread. Unset handlers are skipped.
struct AdEvents {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failedToLoad;
    std::function<void()> opening;
    std::function<void()> closed;
    std::function<void()> leavingApplication;

    void Clear() { *this = AdEvents{}; }
};
