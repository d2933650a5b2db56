/*
 * Converts points between an object's own space and the world by walking the parent chain, and
 * keeps parent_ and the parent's children_ list in step when the tree changes. No world value is
 * cached, so a changed local field shows in the next query.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"

Transform* Transform::Find(std::string_view name) const {
    for (Transform* c : children_) {
        if (c->gameObject()->name == name) return c;
        if (Transform* t = c->Find(name)) return t;
    }
    return nullptr;
}

// Scales, rotates, then shifts, and hands the result to the parent. With scale 2, rotation 90 and
// position (5, 0, 0), the point (1, 0, 0) becomes (2, 0), (0, 2), then (5, 2, 0).
Vec3 Transform::TransformPoint(Vec3 p) const {
    Vec3 local{p.x * localScale.x, p.y * localScale.y, p.z * localScale.z};
    Vec2 r = Rotate({local.x, local.y}, localRotation);
    Vec3 inParent{r.x + localPosition.x, r.y + localPosition.y, local.z + localPosition.z};
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint in reverse, outermost parent first. An axis with zero scale gives 0
// instead of dividing by zero.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vec3 d = inParent - localPosition;
    Vec2 r = Rotate({d.x, d.y}, -localRotation);
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {div(r.x, localScale.x), div(r.y, localScale.y), div(d.z, localScale.z)};
}

Vec3 Transform::WorldPosition() const {
    return parent_->TransformPoint(localPosition);
}

void Transform::SetWorldPosition(Vec3 world) {
    localPosition = parent_->InverseTransformPoint(world);
}

Vec3 Transform::WorldScale() const {
    Vec3 p = parent_->lossyScale();
    return {p.x * localScale.x, p.y * localScale.y, p.z * localScale.z};
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return -1;
    const auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

// The index counts places after removal: in A, B, C, moving A to 1 gives B, A, C. Out-of-range
// values go to the nearest end.
void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    size_t at = std::min(static_cast<size_t>(std::max(index, 0)), sib.size());
    sib.insert(sib.begin() + static_cast<std::ptrdiff_t>(at), this);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) return;  // refusing a cycle
    // Read before detaching, because these values depend on the old parent.
    Vec3 pos = position();
    float rot = rotation();
    Vec3 scale = lossyScale();
    DetachFromParent();
    parent_ = parent;
    if (parent) parent->children_.push_back(this);
    gameObject_->OnParentChanged();
    if (!worldPositionStays) return;
    SetPosition(pos);
    SetRotation(rot);
    if (parent) {
        // World scale 2 under a parent scaled 4 becomes local 0.5.
        Vec3 ps = parent->lossyScale();
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
    } else {
        localScale = scale;
    }
}
