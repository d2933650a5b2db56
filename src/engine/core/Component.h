#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

class GameObject;
class Transform;
class Collider2D;
class FieldReader;
class TweenManager;

// What a collision reports to the components of each side: the other side's collider and object.
struct Collision2D {
    Collider2D* collider = nullptr;
    GameObject* gameObject = nullptr;
};

// The per-step and per-event hooks a component type overrides. The scene calls FixedUpdate and
// Update only on the components that have them, and contacts reach only their handlers.
enum ComponentHook : std::uint8_t {
    kHookFixedUpdate = 1,
    kHookUpdate = 2,
    kHookTriggerEnter = 4,
    kHookTriggerExit = 8,
    kHookCollisionEnter = 16,
    kAllHooks = 31,
};

// Behaviour attached to a game object. Hook order for one component:
//   Awake (once, when its object is first active) -> OnEnable -> Start (once, at the end of the
//   frame it was created in, before its first FixedUpdate / Update) -> FixedUpdate / Update ...
//   -> OnDisable -> OnDestroy. Once destruction is asked for, no other hook runs.
// Constructors must not touch the engine: content validation builds components and throws them
// away without running a hook.
// Where a component was authored: its content file and the JSON pointer of its entry.
struct ContentPlace {
    const std::string& file;
    const std::string& pointer;
};

class Component : public Object {
  public:
    ~Component() override;
    // Components come from free lists by size, so recycling a car from its template reuses the
    // memory of the last one instead of going to the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    GameObject* gameObject() const { return gameObject_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Routines: the body runs up to its first wait inside this call, then on the frame loop.
    // They end with this component (destroyed or disabled object) and with the scene.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();
    // Call fn after delay seconds of game time; the repeating form then calls it every rate s.
    void Invoke(std::function<void()> fn, float delay);
    void InvokeRepeating(std::function<void()> fn, float delay, float rate);
    void CancelInvoke();
    // The tweens of the scene this component lives in.
    TweenManager& Tweens() const;

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
    virtual void OnCollisionEnter2D(Collision2D& /*collision*/) {}

    // Runs when the component is attached to its object, before any field is read or hook run
    // (a type that its object keeps a direct pointer to registers itself here).
    virtual void OnAttach() {}
    // Fills fields from content; the same code validates content at load time.
    virtual void Fields(FieldReader& /*reader*/) {}
    // Runs once the fields of the whole unit are filled in (content checks, authoring fix-ups);
    // no other object's hooks have run yet. A problem is thrown as a ContentError at the place
    // given: the component's content file and the JSON pointer of its entry there.
    virtual void OnValidate(const ContentPlace& /*at*/) {}
    // Registered type name (content's "type").
    const char* typeName() const { return typeName_; }
    // Hooks this component's type overrides (all, when the type was not known at creation).
    std::uint8_t hooks() const { return hooks_; }

  private:
    friend class GameObject;
    friend class Scene;
    friend class ComponentRegistry;
    GameObject* gameObject_ = nullptr;
    const char* typeName_ = "";
    std::uint8_t hooks_ = kAllHooks;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool onEnableCalled_ = false;  // between OnEnable and OnDisable
    std::vector<RoutineId> invokes_;
    std::uint32_t sceneIndex_ = 0;   // slot in the scene's component list
    std::uint32_t fixedIndex_ = 0;   // slot in the scene's FixedUpdate list
    std::uint32_t updateIndex_ = 0;  // slot in the scene's Update list
};

namespace component_hooks {
// True unless the hook found by name lookup in T is Component's own; a hook that cannot be named
// from here (private, overloaded) counts as overridden, so it is still called.
template <class Found, class Base>
constexpr bool Own() {
    return !std::is_same_v<Found, Base>;
}
}  // namespace component_hooks

// The hooks that T overrides, found at compile time from where each name is declared.
template <class T>
constexpr std::uint8_t HooksOf() {
    std::uint8_t m = 0;
    using namespace component_hooks;
    if constexpr (requires { &T::FixedUpdate; }) {
        if (Own<decltype(&T::FixedUpdate), void (Component::*)()>()) m |= kHookFixedUpdate;
    } else {
        m |= kHookFixedUpdate;
    }
    if constexpr (requires { &T::Update; }) {
        if (Own<decltype(&T::Update), void (Component::*)()>()) m |= kHookUpdate;
    } else {
        m |= kHookUpdate;
    }
    if constexpr (requires { &T::OnTriggerEnter2D; }) {
        if (Own<decltype(&T::OnTriggerEnter2D), void (Component::*)(Collider2D&)>())
            m |= kHookTriggerEnter;
    } else {
        m |= kHookTriggerEnter;
    }
    if constexpr (requires { &T::OnTriggerExit2D; }) {
        if (Own<decltype(&T::OnTriggerExit2D), void (Component::*)(Collider2D&)>())
            m |= kHookTriggerExit;
    } else {
        m |= kHookTriggerExit;
    }
    if constexpr (requires { &T::OnCollisionEnter2D; }) {
        if (Own<decltype(&T::OnCollisionEnter2D), void (Component::*)(Collision2D&)>())
            m |= kHookCollisionEnter;
    } else {
        m |= kHookCollisionEnter;
    }
    return m;
}
