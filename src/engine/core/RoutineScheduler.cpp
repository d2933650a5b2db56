#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/SmallBlockPool.h"

void* Routine::promise_type::operator new(std::size_t size) {
    return SmallBlockPool::Allocate(size);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
    SmallBlockPool::Free(p, size);
}

double RoutineClockNow() {
    return Time::timeAsDouble();
}

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

RoutineId RoutineScheduler::Start(Component* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    RoutineId id = nextId_++;
    h.resume();  // up to the first wait, inside the caller
    if (h.done()) {
        h.destroy();
        return id;
    }
    // Room for more routines than the game has waiting at once, so starting one during play
    // (a trigger's reaction) never grows the list.
    if (entries_.capacity() == 0) entries_.reserve(kEntriesKept);
    entries_.push_back({id, owner, owner, h, Time::frameCount()});
    return id;
}

void RoutineScheduler::Stop(RoutineId id) {
    for (auto& e : entries_)
        if (e.id == id && e.h) Kill(e);
}

void RoutineScheduler::Kill(Entry& e) {
    if (e.h == running_) {
        killRunning_ = true;  // a routine that stops itself ends when it next suspends
    } else {
        e.h.destroy();
    }
    e.h = {};
}

void RoutineScheduler::StopAllOf(const Component* owner) {
    for (auto& e : entries_)
        if (e.ownerRaw == owner && e.h) Kill(e);
}

void RoutineScheduler::Update(double now) {
    // Index loop: resumed routines may start new ones (appended, run next pass) or stop others.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Routine::Handle h = entries_[i].h;
        if (!h) continue;
        Component* owner = entries_[i].owner.get();
        if (!owner || owner->destroyRequested() || !owner->gameObject()->activeInHierarchy()) {
            h.destroy();
            entries_[i].h = {};
            continue;
        }
        if (entries_[i].frame == Time::frameCount()) continue;
        auto& p = h.promise();
        // A hair of tolerance so that 108 frames of 1/60 s count as 1.8 s.
        if (!p.waitFrame && now + 1e-6 < p.wakeAt) continue;
        p.waitFrame = false;
        running_ = h;
        h.resume();
        running_ = {};
        if (killRunning_) {
            killRunning_ = false;
            h.destroy();
            continue;
        }
        if (entries_[i].h && h.done()) {
            h.destroy();
            entries_[i].h = {};
        }
    }
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.h; }),
        entries_.end());
}

void RoutineScheduler::Clear() {
    for (auto& e : entries_)
        if (e.h) e.h.destroy();
    entries_.clear();
}
