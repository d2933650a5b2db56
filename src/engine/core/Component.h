#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/routines/Routine.h"

class GameObject;
class Transform;
class Collider2D;
class FieldReader;

// What a collision reports to the components of each side: the other side's collider and object.
struct Collision2D {
    Collider2D* collider = nullptr;
    GameObject* gameObject = nullptr;
};

// Behaviour attached to a game object. Hook order for one component:
//   Awake (once, when its object is first active) -> OnEnable -> Start (once, at the end of the
//   frame it was created in, before its first FixedUpdate / Update) -> FixedUpdate / Update ...
//   -> OnDisable -> OnDestroy. Once destruction is asked for, no other hook runs.
// Constructors must not touch the engine: content validation builds components and throws them
// away without running a hook.
class Component : public Object {
  public:
    ~Component() override;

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

    // Fills fields from content; the same code validates content at load time.
    virtual void Fields(FieldReader& /*reader*/) {}
    // Runs once the fields of the whole unit are filled in (content checks, authoring fix-ups);
    // no other object's hooks have run yet.
    virtual void OnValidate() {}
    // Registered type name (content's "type").
    const char* typeName() const { return typeName_; }

  private:
    friend class GameObject;
    friend class Scene;
    friend class ComponentRegistry;
    GameObject* gameObject_ = nullptr;
    const char* typeName_ = "";
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool onEnableCalled_ = false;  // between OnEnable and OnDisable
    std::vector<RoutineId> invokes_;
    size_t sceneIndex_ = 0;  // slot in the scene's update list
};
