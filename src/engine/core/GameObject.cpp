#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"

GameObject::GameObject(Scene* scene, std::string n)
    : name(std::move(n)), scene_(scene), transform_(this) {
    // Objects are reused in whatever role comes next (a leaf now, a car's root later): room for
    // what a template's object has (a long name, a few components and children) from the start,
    // so that a reused one seldom grows.
    name.reserve(kNameRoom);
    components_.reserve(kComponentRoom);
    transform_.children_.reserve(kChildRoom);
}

GameObject::~GameObject() {
    for (Transform* c : transform_.children_) c->parent_ = nullptr;
}

namespace {
// Gives back what a list grew past its room (capacity is never given back by clear()).
template <class List>
void BackToRoom(List& list, size_t room) {
    if (list.capacity() <= room) return;
    List fresh;
    fresh.reserve(room);
    list.swap(fresh);
}
}  // namespace

void GameObject::Retire() {
    components_.clear();
    // The next life may be any role: an object that was a big one (a level's root holds
    // hundreds of children) must not keep that room, or over many reloads every spare object
    // ends up holding the biggest lists it was ever given. Roles within the room (traffic,
    // effects) reuse it as they are, without allocating.
    BackToRoom(components_, kComponentRoom);
    BackToRoom(transform_.children_, kChildRoom);
    BackToRoom(name, kNameRoom);
    rectTransform_ = nullptr;
    rectComponent_ = nullptr;
    ReleaseId();
}

void GameObject::Reuse(std::string_view newName) {
    AcquireId();
    name.assign(newName);
    tag.assign("Untagged");
    transform_.localPosition = {};
    transform_.localRotation = 0;
    transform_.localScale = Vec3::one();
    transform_.parent_ = nullptr;
    transform_.children_.clear();
    activeSelf_ = true;
    persistent_ = false;
    built_ = false;
    destroyRequested_ = false;
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject()->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    bool was = activeInHierarchy();
    activeSelf_ = active;
    bool now = activeInHierarchy();
    if (was != now && built_ && !destroyRequested()) scene_->PropagateActive(this, now);
}

void GameObject::Attach(std::unique_ptr<Component> c, const char* typeName, bool runHooks) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    if (typeName) raw->typeName_ = typeName;
    components_.push_back(std::move(c));
    raw->OnAttach();
    scene_->RegisterComponent(raw);
    if (runHooks && built_ && activeInHierarchy() && !destroyRequested())
        scene_->AwakeAndEnable(raw);
}

void GameObject::OnParentChanged() {
    scene_->RootChanged(this);
    if (!built_) return;
    // Activation may have changed with the new parent.
    bool now = activeInHierarchy();
    for (auto& c : components_) {
        if (c->destroyRequested()) continue;
        bool on = c->onEnableCalled_;
        if (now && !on && c->enabled()) {
            scene_->PropagateActive(this, true);
            break;
        }
        if (!now && on) {
            scene_->PropagateActive(this, false);
            break;
        }
    }
}
