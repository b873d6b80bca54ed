#pragma once

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace zv {

class SceneObject;

// Local position, rotation and scale under an optional parent, with ordered children.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& object() const { return owner_; }

    Transform* Parent() const { return parent_; }
    Transform& Root();
    const std::vector<Transform*>& Children() const { return children_; }
    // Room for this many more children, so that reparenting onto it later allocates nothing.
    void ReserveChildren(std::size_t more) { children_.reserve(children_.size() + more); }
    std::size_t ChildCount() const { return children_.size(); }
    Transform* Child(std::size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    Transform* FindChild(std::string_view name) const;
    // The first descendant called `name`, depth first: a child and all below it come before the
    // child's next sibling. The transform itself is not a candidate; inactive objects are.
    Transform* FindDescendant(std::string_view name) const;
    // The same, passing over objects already marked for destruction and everything below them.
    Transform* FindLiveDescendant(std::string_view name) const;
    bool IsDescendantOf(const Transform& other) const;

    // keepWorld true keeps the world position and rotation; false keeps the local values.
    void SetParent(Transform* parent, bool keepWorld = true);

    const Vec3& LocalPosition() const { return localPosition_; }
    const Quat& LocalRotation() const { return localRotation_; }
    const Vec3& LocalScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p) { localPosition_ = p; }
    void SetLocalRotation(const Quat& q) { localRotation_ = q.Normalized(); }
    void SetLocalScale(const Vec3& s) { localScale_ = s; }

    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 LossyScale() const;
    void SetPosition(const Vec3& world);
    void SetRotation(const Quat& world);
    void SetPositionAndRotation(const Vec3& world, const Quat& rotation);

    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
    Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
    Vec3 Right() const { return Rotation() * Vec3::Right(); }
    Vec3 Up() const { return Rotation() * Vec3::Up(); }

private:
    friend class SceneObject;
    friend class Engine;
    void DetachChild(const Transform& child);
    Transform* FindBelow(std::string_view name, bool skipDestroying) const;

    SceneObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::One();
};

} // namespace zv
