/*
 * Gives objects their registry slots and takes them back, raising a slot's generation at release
 * so that handles taken before it no longer match.
 */
#include "engine/core/Object.h"

// Single-threaded by design: everything runs on the main loop.
std::vector<Object::Slot>& Object::Registry() {
    static std::vector<Slot> slots(1);  // slot 0 stays empty
    return slots;
}

namespace {
std::vector<std::uint32_t>& FreeSlots() {
    static std::vector<std::uint32_t> free;
    return free;
}
}  // namespace

Object::Object() {
    AcquireId();
}

Object::~Object() {
    ReleaseId();
}

void Object::AcquireId() {
    auto& slots = Registry();
    auto& free = FreeSlots();
    std::uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.push_back({});
        // Growing the vector may move the slots, so the pointer that Lookup reads is renewed; a
        // reused slot moves nothing.
        slots_ = slots.data();
        slotCount_ = static_cast<std::uint32_t>(slots.size());
    }
    slots[index].object = this;
    id_ = {index, slots[index].generation};
}

void Object::ReleaseId() {
    // An object already released, such as a retired one being destructed, must not free its slot
    // twice.
    if (id_.generation == 0) return;
    auto& slot = Registry()[id_.index];
    slot.object = nullptr;
    ++slot.generation;
    // A wrapped counter skips 0, which stands for an empty handle.
    if (slot.generation == 0) slot.generation = 1;
    FreeSlots().push_back(id_.index);
    id_ = {};
}
