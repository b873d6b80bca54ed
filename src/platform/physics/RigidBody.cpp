/*
 * Connects a scene object to a Bullet body. That body exists from construction on, so its velocity
 * can be read or set early, but it takes part in the simulation only through the PhysicsWorld
 * found in OnCreate, which OnEnable and OnDisable notify. Velocity and force calls do nothing on a
 * kinematic body and otherwise wake it, because Bullet does not move a sleeping body.
 */
#include "platform/physics/RigidBody.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/bullet/PartsCompound.h"
#include "platform/physics/bullet/PhysicsWorldImpl.h"

namespace zv {

using namespace physics;

// The mass and inertia of 1 are placeholders until a rebuild. compound_ is declared before body_,
// so it outlives the body that points at it.
RigidBody::RigidBody() : compound_(std::make_unique<PartsCompound>())
{
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, compound_.get(), btVector3(1, 1, 1));
    body_ = std::make_unique<btRigidBody>(info);
}

RigidBody::~RigidBody() = default;

void RigidBody::OnCreate()
{
    world_ = engine().FindSystem<PhysicsWorld>();
    if (world_ == nullptr) {
        Log::Error("rigid body on '" + object().name + "': the engine has no PhysicsWorld; add it before building scenes");
    }
}

void RigidBody::OnEnable()
{
    if (world_ != nullptr) {
        PhysicsWorld::Impl::Of(*world_).AddBody(*this);
    }
}

void RigidBody::OnDisable()
{
    if (world_ != nullptr) {
        PhysicsWorld::Impl::Of(*world_).RemoveBody(*this);
    }
}

Vec3 RigidBody::Velocity() const { return FromBt(body_->getLinearVelocity()); }

void RigidBody::SetVelocity(const Vec3& velocity)
{
    if (isKinematic) {
        return;
    }
    body_->setLinearVelocity(ToBt(velocity));
    body_->activate(true);
}

void RigidBody::SetAngularVelocity(const Vec3& velocity)
{
    if (isKinematic) {
        return;
    }
    body_->setAngularVelocity(ToBt(velocity));
    body_->activate(true);
}

void RigidBody::AddForce(const Vec3& force)
{
    if (isKinematic) {
        return;
    }
    body_->applyCentralForce(ToBt(force));
    body_->activate(true);
}

void RigidBody::AddExplosionForce(float force, const Vec3& center, float radius, float upwardsModifier)
{
    if (isKinematic || radius <= 0.0f) {
        return;
    }
    const Vec3 position = transform().Position();
    const float distance = Vec3::Distance(position, center);
    if (distance >= radius) {
        return;
    }
    const Vec3 source = center - Vec3::Up() * upwardsModifier;
    Vec3 direction = (position - source).Normalized();
    if (direction.LengthSquared() == 0.0f) {
        direction = Vec3::Up();
    }
    // Distance counts from the true centre, direction from the shifted one. Force 100 with radius
    // 10 at distance 4 gives 60.
    AddForce(direction * (force * (1.0f - distance / radius)));
}

void RigidBody::SetContinuousCollision(bool on)
{
    continuous_ = on;
    // A body not yet added gets the setting when it is rebuilt.
    if (world_ != nullptr && added_) {
        PhysicsWorld::Impl::ApplyContinuous(*this);
    }
}

void RigidBody::MovePosition(const Vec3& position) { transform().SetPosition(position); }

void RigidBody::Teleport(const Vec3& position, const Quat& rotation)
{
    Transform& t = transform();
    t.SetPositionAndRotation(position, rotation);
    // Recording the new pose keeps PushPoses from seeing a move, and equal Bullet poses give a
    // kinematic body no velocity from the jump.
    writtenPosition_ = t.Position();
    writtenRotation_ = t.Rotation();
    const btTransform pose = ToBt(writtenPosition_, writtenRotation_);
    body_->setWorldTransform(pose);
    body_->setInterpolationWorldTransform(pose);
    if (world_ != nullptr && added_) {
        PhysicsWorld::Impl::Of(*world_).world.updateSingleAabb(body_.get());
    }
}

} // namespace zv
