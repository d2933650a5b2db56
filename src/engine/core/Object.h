#pragma once
#include <cstdint>
#include <vector>

// Every engine object (game objects and components) has a slot in one registry. A handle keeps
// the slot index and the slot's generation; the generation moves on when the object is gone,
// so a stale handle reads as null instead of dangling.
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 never names a live object
    constexpr bool operator==(const ObjectId&) const = default;
};

class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }
    // True from the moment Destroy() was asked for: such an object runs no further hooks.
    bool destroyRequested() const { return destroyRequested_; }

    // Inline: handles are read many times a step.
    static Object* Lookup(ObjectId id) {
        if (id.index >= slotCount_) return nullptr;
        const Slot& s = slots_[id.index];
        // A slot's generation is never 0, so an empty handle ({0, 0}) finds nothing.
        return s.generation == id.generation ? s.object : nullptr;
    }

  protected:
    bool destroyRequested_ = false;
    friend class Scene;
    // A recycled object: handles to its old life read as null from ReleaseId on, and it is a
    // new object to handles after AcquireId.
    void ReleaseId();
    void AcquireId();

  private:
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    static std::vector<Slot>& Registry();
    // The registry's slots as they stand (they move when the registry grows).
    static inline const Slot* slots_ = nullptr;
    static inline std::uint32_t slotCount_ = 0;
    ObjectId id_;
};

// Checked handle to an object that can die. Reads as null once its object is destroyed.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : id_(p ? static_cast<const Object*>(p)->id() : ObjectId{}) {}
    T* get() const { return static_cast<T*>(Object::Lookup(id_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }
    Ref& operator=(T* p) {
        id_ = p ? static_cast<const Object*>(p)->id() : ObjectId{};
        return *this;
    }
    ObjectId id() const { return id_; }

  private:
    ObjectId id_;
};
