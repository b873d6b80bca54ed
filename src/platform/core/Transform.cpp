/*
 * Stores only local values and works out world ones on demand by climbing the parents, so moving a
 * parent moves everything below it with no cache to refresh. The setters go the other way, turning
 * a world value into a local one through the parent's inverse. SetParent keeps both ends of a
 * link, parent_ and children_, in step.
 */
#include "platform/core/Transform.h"

#include "platform/core/SceneObject.h"

#include <algorithm>

namespace zv {

namespace {
Vec3 SafeDivide(const Vec3& v, const Vec3& s)
{
    // A zero scale yields 0 on that axis instead of infinity: (6, 4, 2) by (2, 0, 1) gives (3, 0,
    // 2).
    const auto div = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}
} // namespace

Transform& Transform::Root()
{
    Transform* t = this;
    while (t->parent_ != nullptr) {
        t = t->parent_;
    }
    return *t;
}

Transform* Transform::FindChild(std::string_view name) const
{
    for (Transform* child : children_) {
        if (child->owner_.name == name) {
            return child;
        }
    }
    return nullptr;
}

Transform* Transform::FindDescendant(std::string_view name) const { return FindBelow(name, false); }

Transform* Transform::FindLiveDescendant(std::string_view name) const { return FindBelow(name, true); }

Transform* Transform::FindBelow(std::string_view name, bool skipDestroying) const
{
    for (Transform* child : children_) {
        if (skipDestroying && child->owner_.IsDestroying()) {
            continue;
        }
        if (child->owner_.name == name) {
            return child;
        }
        if (Transform* found = child->FindBelow(name, skipDestroying)) {
            return found;
        }
    }
    return nullptr;
}

bool Transform::IsDescendantOf(const Transform& other) const
{
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &other) {
            return true;
        }
    }
    return false;
}

void Transform::SetParent(Transform* parent, bool keepWorld)
{
    // IsDescendantOf counts the transform itself, so this also refuses self-parenting; a loop
    // would keep the climbs to the root from ending.
    if (parent == parent_ || (parent != nullptr && parent->IsDescendantOf(*this))) {
        return;
    }
    // Read before relinking, because these are computed through the old parent.
    const Vec3 worldPosition = Position();
    const Quat worldRotation = Rotation();
    const Vec3 worldScale = LossyScale();
    if (parent_ != nullptr) {
        parent_->DetachChild(*this);
    }
    parent_ = parent;
    if (parent_ != nullptr) {
        parent_->children_.push_back(this);
    }
    if (keepWorld) {
        SetPositionAndRotation(worldPosition, worldRotation);
        // World scale is a per-axis product that ignores rotation, so division undoes it: 6 under
        // a parent of 3 becomes 2.
        localScale_ = parent_ != nullptr ? SafeDivide(worldScale, parent_->LossyScale()) : worldScale;
    }
    // Comes last, since the active state is worked out from the new parent.
    owner_.HierarchyChanged();
}

void Transform::DetachChild(const Transform& child)
{
    const auto it = std::find(children_.begin(), children_.end(), &child);
    if (it != children_.end()) {
        children_.erase(it);
    }
}

Vec3 Transform::Position() const
{
    return parent_ != nullptr ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quat Transform::Rotation() const
{
    return parent_ != nullptr ? parent_->Rotation() * localRotation_ : localRotation_;
}

Vec3 Transform::LossyScale() const
{
    return parent_ != nullptr ? parent_->LossyScale().Scaled(localScale_) : localScale_;
}

void Transform::SetPosition(const Vec3& world)
{
    localPosition_ = parent_ != nullptr ? parent_->InverseTransformPoint(world) : world;
}

void Transform::SetRotation(const Quat& world)
{
    // World is parent times local, so the parent's inverse goes on the left; normalizing keeps
    // rounding errors from building up.
    localRotation_ = (parent_ != nullptr ? parent_->Rotation().Inverse() * world : world).Normalized();
}

void Transform::SetPositionAndRotation(const Vec3& world, const Quat& rotation)
{
    SetPosition(world);
    SetRotation(rotation);
}

Vec3 Transform::TransformPoint(const Vec3& local) const
{
    // Scales, rotates, then moves: with scale 2, no rotation and position (5, 0, 0), local (1, 0,
    // 0) lands at (7, 0, 0).
    return Position() + Rotation() * local.Scaled(LossyScale());
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const
{
    // The same steps undone in reverse order: 7 - 5 = 2, then 2 / 2 = 1.
    return SafeDivide(Rotation().Inverse() * (world - Position()), LossyScale());
}

} // namespace zv
