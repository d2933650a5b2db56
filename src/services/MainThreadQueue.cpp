/*
 * Carries work from other threads to the one that calls Drain, through a list guarded by a mutex.
 */
#include "services/MainThreadQueue.h"

#include <utility>

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(mutex_);
    posted_.push_back(std::move(work));
}

void MainThreadQueue::Drain() {
    std::vector<std::function<void()>> now;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (posted_.empty()) return;
        now.swap(posted_);
    }
    // Runs with the lock released, so that work may itself call Post; std::mutex is not recursive.
    for (auto& work : now) work();
}
