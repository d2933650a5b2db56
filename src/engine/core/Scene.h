#pragma once
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RoutineScheduler.h"

class ContentDb;
class Physics2D;
class Trace;
class TweenManager;

// All live game objects, and the queued changes that the frame loop applies at the end of each
// frame: destruction (now or after a delay) and the Start of new components. The scene owns its
// components' routines; the engine that runs it hands it the rest of the run that components
// reach through their object's scene (tweens, physics, the trace, the content), so nothing here
// looks for a global engine.
class Scene {
  public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    RoutineScheduler& routines() { return routines_; }
    TweenManager& tweens() const {
        if (!tweens_) NotInEngine("tweens");
        return *tweens_;
    }
    Physics2D& physics() const {
        if (!physics_) NotInEngine("physics");
        return *physics_;
    }
    Trace& trace() const {
        if (!trace_) NotInEngine("trace");
        return *trace_;
    }
    Trace* traceIfAny() const { return trace_; }
    // Null while no content is attached (tests that build objects by hand).
    const ContentDb* content() const { return content_; }
    // Set by the engine that runs this scene.
    void Connect(Trace* trace, TweenManager* tweens, Physics2D* physics) {
        trace_ = trace;
        tweens_ = tweens;
        physics_ = physics;
    }
    void SetContent(const ContentDb* db) { content_ = db; }

    // An interface one component offers the others of its scene, found by its type: how folders
    // that must not include each other meet (the screens offer gameplay what it writes into).
    // The offer lasts as long as its owner; a newer one replaces it. Null when none stands.
    template <class T>
    void Offer(T* face, const Object& owner) {
        SetOffer(&kOfferKey<T>, face, owner);
    }
    template <class T>
    T* Offered() const {
        return static_cast<T*>(FindOffer(&kOfferKey<T>));
    }

    // What one kind of thing keeps for the whole run (the enabled cameras, the road strips built
    // so far, the services' options), found by its type: made empty on first use and gone with
    // the scene, so a second run in the same process starts without it.
    template <class T>
    T& Kept() {
        if (void* p = FindKept(&kOfferKey<T>)) return *static_cast<T*>(p);
        std::shared_ptr<T> made = std::make_shared<T>();
        T& kept = *made;
        kept_.push_back({&kOfferKey<T>, std::move(made)});
        return kept;
    }

    // A new active object, at the root or under parent (local origin).
    GameObject* CreateObject(std::string_view name, Transform* parent = nullptr);
    // Creation without hooks, for content building; call Build() once fields are filled in.
    // Destroyed objects are kept and given out again here, with their names' and lists' memory.
    GameObject* CreateUnbuilt(std::string_view name, Transform* parent);
    // Makes a built hierarchy live: Awake and OnEnable of its active part, Start queued.
    void Build(GameObject* root);
    // Destroys a hierarchy that was never built, at once and without hooks (pool warming).
    void Discard(GameObject* unbuiltRoot);

    // Destruction happens at the end of the frame; from the call on, no hook runs.
    void Destroy(GameObject* obj, float delaySeconds = 0);
    void Destroy(Component* c);
    void DontDestroyOnLoad(GameObject* obj);
    // Queues every object that does not survive scene loads for destruction.
    void DestroyAllButPersistent();

    GameObject* Find(std::string_view name) const;
    template <class T>
    T* FindObjectOfType() const {
        for (Component* c : components_)
            if (c && !c->destroyRequested())
                if (auto* t = dynamic_cast<T*>(c); t && c->gameObject()->activeInHierarchy())
                    return t;
        return nullptr;
    }
    const std::vector<GameObject*>& roots() const { return roots_; }
    size_t objectCount() const { return objects_.size(); }

    void FixedUpdateAll();
    void UpdateAll();
    // End of frame: due delayed destructions, the destroy queue, then Start of new components;
    // loops until nothing new is queued. Returns true if anything happened.
    bool Flush(double now);
    bool HasPendingWork() const { return !destroyQueue_.empty() || !startQueue_.empty(); }
    // Destroys everything at once (engine shutdown), running OnDisable / OnDestroy.
    void Clear();

    // Engine internals, used by GameObject and Component.
    void RegisterComponent(Component* c);
    void PropagateActive(GameObject* obj, bool active);
    void EnableChanged(Component* c);
    void AwakeAndEnable(Component* c);
    void RootChanged(GameObject* obj);
    // Room for this many more components than the scene holds now, in every list a new one
    // joins, so that play (a count-up's timer, an effect) adds them without allocating.
    void KeepRoom(size_t components);

    // A list of objects for the duration of one call, empty at first; one per nesting level
    // (hooks may create, build and instantiate objects inside a Build), kept by the scene so
    // that none is allocated once warm.
    class Scratch {
      public:
        explicit Scratch(Scene& s);
        ~Scratch() { --scene_.scratchDepth_; }
        Scratch(const Scratch&) = delete;
        Scratch& operator=(const Scratch&) = delete;
        std::vector<GameObject*>& list;

      private:
        Scene& scene_;
    };

  private:
    [[noreturn]] static void NotInEngine(const char* what);
    // One address per offered type, which tells the offers apart.
    template <class T>
    static constexpr char kOfferKey = 0;
    void SetOffer(const void* key, void* face, const Object& owner);
    void* FindOffer(const void* key) const;
    void* FindKept(const void* key) const;
    void DestroyNow(GameObject* obj);
    void DestroyComponentNow(Component* c);
    void Retire(Component* c);
    void MarkDestroy(GameObject* obj);
    // Closes the gaps of a list from its first gap on: what stands before it keeps its index.
    static void Compact(std::vector<Component*>& list, std::uint32_t Component::*index,
                        size_t& firstGap);

    // First, so that it goes last: the objects' last hooks may still use it.
    std::vector<std::pair<const void*, std::shared_ptr<void>>> kept_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::unique_ptr<GameObject>> spare_;  // destroyed, ready for reuse
    std::vector<GameObject*> roots_;
    std::vector<Component*> components_;  // creation order; null where one was destroyed
    // The components whose type has the hook, in creation order; null where one was destroyed.
    std::vector<Component*> fixedUpdates_;
    std::vector<Component*> updates_;
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<Object>> destroyQueue_;
    struct Delayed {
        Ref<GameObject> obj;
        double at;
    };
    std::vector<Delayed> delayed_;
    // Queues being worked through by Flush; swapped, so both keep their memory.
    std::vector<Ref<Component>> starting_;
    std::vector<Ref<Object>> destroying_;
    std::deque<std::vector<GameObject*>> scratch_;  // a deque: growing keeps the lists in place
    size_t scratchDepth_ = 0;
    // The first null of each list above (kNoGap: none); the recycled objects of a level go
    // last, so closing the gaps they leave touches only the end of the lists.
    static constexpr size_t kNoGap = static_cast<size_t>(-1);
    size_t componentsGap_ = kNoGap, fixedUpdatesGap_ = kNoGap, updatesGap_ = kNoGap;
    RoutineScheduler routines_;
    Trace* trace_ = nullptr;
    TweenManager* tweens_ = nullptr;
    Physics2D* physics_ = nullptr;
    const ContentDb* content_ = nullptr;
    struct OfferSlot {
        const void* key;
        void* face;
        Ref<const Object> owner;
    };
    std::vector<OfferSlot> offers_;
};
