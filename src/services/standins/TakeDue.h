#pragma once
#include <utility>
#include <vector>

// Moves the items whose time (their field `at`) has come out of a waiting list, in order, so that
// running them may add new items to the list.
template <class T>
std::vector<T> TakeDue(std::vector<T>& waiting, float now) {
    std::vector<T> due;
    for (size_t i = 0; i < waiting.size();) {
        if (waiting[i].at <= now) {
            due.push_back(std::move(waiting[i]));
            waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    return due;
}
