#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "engine/core/Routine.h"

// Runs the waiting routines of every component, once per frame after Update.
class RoutineScheduler {
  public:
    ~RoutineScheduler();
    RoutineId Start(Component* owner, Routine routine);
    void Stop(RoutineId id);
    void StopAllOf(const Component* owner);
    // Resumes every routine whose wait is over. Routines started during the pass begin on the
    // next one; routines whose owner is gone end here.
    void Update(double now);
    void Clear();
    size_t count() const { return entries_.size(); }

  private:
    struct Entry {
        RoutineId id;
        Ref<Component> owner;
        const Component* ownerRaw;
        Routine::Handle h;
        std::int64_t frame;  // started in this frame: first resume on the next one
    };
    void Kill(Entry& e);
    static constexpr size_t kEntriesKept = 128;
    std::vector<Entry> entries_;
    RoutineId nextId_ = 1;
    Routine::Handle running_{};  // the routine being resumed: stopping it is deferred
    bool killRunning_ = false;
};
