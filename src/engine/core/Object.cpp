#include "engine/core/Object.h"

namespace {
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};
// Single-threaded by design: everything runs on the main loop.
std::vector<Slot>& Slots() {
    static std::vector<Slot> slots(1);  // slot 0 stays empty
    return slots;
}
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
    auto& slots = Slots();
    auto& free = FreeSlots();
    std::uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.push_back({});
    }
    slots[index].object = this;
    id_ = {index, slots[index].generation};
}

void Object::ReleaseId() {
    if (id_.generation == 0) return;
    auto& slot = Slots()[id_.index];
    slot.object = nullptr;
    ++slot.generation;
    if (slot.generation == 0) slot.generation = 1;
    FreeSlots().push_back(id_.index);
    id_ = {};
}

Object* Object::Lookup(ObjectId id) {
    if (id.generation == 0) return nullptr;
    auto& slots = Slots();
    if (id.index >= slots.size()) return nullptr;
    const Slot& s = slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}
