#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

class Scene;
class RectTransform;

class GameObject : public Object {
  public:
    GameObject(Scene* scene, std::string name);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested()) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out) const;
    // Attaches a component at run time; Awake and OnEnable run at once if the object is active.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        static_cast<Component*>(raw)->hooks_ = HooksOf<T>();
        Attach(std::move(c), nullptr);
        return raw;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // The UI rectangle of this object (null for world objects); a RectTransform sets itself
    // here when it is attached.
    RectTransform* rectTransform() const { return rectTransform_; }

    // Engine internals.
    void Attach(std::unique_ptr<Component> c, const char* typeName, bool runHooks = true);
    void OnParentChanged();
    bool persistent() const { return persistent_; }

  private:
    // Room a spare object keeps for its next life: the busiest pooled roles (a fare label has five
    // components, traffic four) fit without allocating.
    static constexpr size_t kNameRoom = 31, kComponentRoom = 8, kChildRoom = 8;
    friend class Scene;
    friend class RectTransform;
    // The scene keeps destroyed objects for reuse: Retire ends this life (handles read null, the
    // components go), Reuse starts a new one as if just constructed.
    void Retire();
    void Reuse(std::string_view newName);
    Scene* scene_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    RectTransform* rectTransform_ = nullptr;
    const Component* rectComponent_ = nullptr;  // the same object, as the component it is
    bool activeSelf_ = true;
    bool persistent_ = false;
    bool built_ = false;     // false while content is still being filled in: no hooks yet
    size_t sceneIndex_ = 0;  // slot in the scene's object list
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

template <class T>
T* GameObject::GetComponentInChildren() const {
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* c : transform_.children())
        if (auto* t = c->gameObject()->GetComponentInChildren<T>()) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out) const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyRequested()) out.push_back(t);
    for (Transform* c : transform_.children()) c->gameObject()->GetComponentsInChildren(out);
}
