/*
 * Links a collider to the physics world through its enable and disable calls, and reports where
 * its volume lies. The world found at creation is kept in world_; while that is null, enabling,
 * disabling and shape changes do nothing here. Bounds come from the live Bullet shape when there
 * is one, otherwise from a temporary shape built for the call.
 */
#include "platform/physics/Collider.h"

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/bullet/PhysicsWorldImpl.h"
#include "platform/physics/RigidBody.h"

namespace zv {

using namespace physics;

Collider::~Collider() { delete shape_; }

void Collider::OnCreate()
{
    world_ = engine().FindSystem<PhysicsWorld>();
    if (world_ == nullptr) {
        Log::Error("collider on '" + object().name + "': the engine has no PhysicsWorld; add it before building scenes");
    }
}

void Collider::OnEnable()
{
    if (world_ != nullptr) {
        PhysicsWorld::Impl::Of(*world_).AddCollider(*this);
    }
}

void Collider::OnDisable()
{
    if (world_ != nullptr) {
        PhysicsWorld::Impl::Of(*world_).RemoveCollider(*this);
    }
}

void Collider::ShapeChanged()
{
    if (world_ != nullptr) {
        PhysicsWorld::Impl::Of(*world_).ColliderShapeChanged(*this);
    }
}

void Collider::WorldPose(Vec3& position, Quat& rotation) const
{
    const Transform& t = transform();
    position = t.TransformPoint(center);
    rotation = t.Rotation();
}

Bounds Collider::WorldBounds() const
{
    btVector3 min;
    btVector3 max;
    // A standalone object is measured at Bullet's own transform, not at the scene object's current
    // one.
    if (standalone_ != nullptr) {
        shape_->getAabb(standalone_->getWorldTransform(), min, max);
    } else if (inCompound_ && shape_ != nullptr) {
        // A compound part has no collision object of its own, so its pose comes from the scene
        // transform.
        Vec3 position;
        Quat rotation;
        WorldPose(position, rotation);
        shape_->getAabb(ToBt(position, rotation), min, max);
    } else {
        // Not in the world yet (built this frame): measure the shape it is about to get.
        const std::unique_ptr<btCollisionShape> pending(CreateShape(AbsScale(transform().LossyScale())));
        // With no shape to measure, the bounds shrink to a single point at the collider's centre.
        if (pending == nullptr) {
            const Vec3 p = transform().TransformPoint(center);
            return {p, p};
        }
        Vec3 position;
        Quat rotation;
        WorldPose(position, rotation);
        pending->getAabb(ToBt(position, rotation), min, max);
    }
    return {FromBt(min), FromBt(max)};
}

} // namespace zv
