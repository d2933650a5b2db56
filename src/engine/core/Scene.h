#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

// All live game objects, and the queued changes that the frame loop applies at the end of each
// frame: destruction (now or after a delay) and the Start of new components.
class Scene {
  public:
    Scene();
    ~Scene();

    // A new active object, at the root or under parent (local origin).
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Creation without hooks, for content building; call Build() once fields are filled in.
    GameObject* CreateUnbuilt(std::string name, Transform* parent);
    // Makes a built hierarchy live: Awake and OnEnable of its active part, Start queued.
    void Build(GameObject* root);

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

  private:
    void DestroyNow(GameObject* obj);
    void DestroyComponentNow(Component* c);
    void Retire(Component* c);
    void MarkDestroy(GameObject* obj);
    static void Compact(std::vector<Component*>& list, std::uint32_t Component::*index);

    std::vector<std::unique_ptr<GameObject>> objects_;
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
    bool compact_ = false;
};
