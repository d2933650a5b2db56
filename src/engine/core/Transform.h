#pragma once
#include <string_view>
#include <vector>

#include "engine/core/MathTypes.h"

class GameObject;

// Position, rotation and scale of a game object relative to its parent, and the ordered list of
// its children (the authored order: "child 1" means the second authored child).
class Transform {
  public:
    explicit Transform(GameObject* owner) : gameObject_(owner) {}

    Vec3 localPosition{};
    float localRotation = 0;  // degrees around z, counter-clockwise
    Vec3 localScale = Vec3::one();

    GameObject* gameObject() const { return gameObject_; }
    Transform* parent() const { return parent_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
    const std::vector<Transform*>& children() const { return children_; }
    // First descendant (depth first, authored order) with this name, or null.
    Transform* Find(std::string_view name) const;

    // World place and heading; an object at the root (most moving ones) answers inline.
    Vec3 position() const { return parent_ ? WorldPosition() : localPosition; }
    void SetPosition(Vec3 world) {
        if (parent_)
            SetWorldPosition(world);
        else
            localPosition = world;
    }
    float rotation() const { return parent_ ? parent_->rotation() + localRotation : localRotation; }
    void SetRotation(float worldDegrees) {
        localRotation = parent_ ? worldDegrees - parent_->rotation() : worldDegrees;
    }
    Vec3 lossyScale() const { return parent_ ? WorldScale() : localScale; }

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    // Reparents; with worldPositionStays the object keeps its place, rotation and size on screen.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    // Room for this many children without growing the list (children added during play).
    void ReserveChildren(int count) { children_.reserve(static_cast<size_t>(count)); }
    // Place among the parent's children, which are drawn (and hit) in this order; -1 for a root.
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);

  private:
    Vec3 WorldPosition() const;
    void SetWorldPosition(Vec3 world);
    Vec3 WorldScale() const;
    friend class Scene;
    friend class GameObject;
    void DetachFromParent();
    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};
