/*
 * Advances the physics world by one step and keeps transforms and Bullet poses in agreement. Step
 * applies body settings first, since a changed kinematic flag queues a rebuild that Sync then
 * carries out, and pushes moved transforms before the motors and the simulation run. WriteBack
 * then copies the poses of active dynamic bodies to their transforms, ahead of the contact calls.
 * The remembered written and pushed poses show whether a transform was moved from outside since
 * the last exchange.
 */
#include "platform/core/SceneObject.h"
#include "platform/physics/CharacterMotor.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/bullet/PartsCompound.h"
#include "platform/physics/bullet/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

namespace zv {

using namespace physics;

namespace {

// Bullet damping is the fraction lost per second as a power; drag is a linear loss per step.
float DampingFromDrag(float drag, float step)
{
    if (drag <= 0.0f || step <= 0.0f) {
        return 0.0f;
    }
    // With drag 1 and step 0.02, 0.98 is kept per step; over the 50 steps of a second that leaves
    // about 0.364, so the damping is 0.636. Drag 60 would keep less than nothing and gives full
    // damping.
    const float keep = 1.0f - drag * step;
    return keep <= 0.0f ? 1.0f : std::clamp(1.0f - std::pow(keep, 1.0f / step), 0.0f, 1.0f);
}

} // namespace

void PhysicsWorld::Impl::ApplyBodySettings(float step)
{
    for (RigidBody* body : bodies) {
        // A rider is not in the world itself but is still checked, so that turning it dynamic
        // queues its rebuild.
        if (!body->added_ && body->host_ == nullptr) {
            continue;
        }
        if (body->isKinematic != body->appliedKinematic_) {
            QueueRebuild(*body);
            continue;
        }
        if (body->isKinematic) {
            continue;
        }
        btRigidBody& b = *body->body_;
        if (body->mass != body->appliedMass_) {
            ApplyMass(*body);
        }
        b.setGravity(body->useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
        if (body->drag != body->appliedDrag_ || body->angularDrag != body->appliedAngularDrag_) {
            b.setDamping(DampingFromDrag(body->drag, step), DampingFromDrag(body->angularDrag, step));
            body->appliedDrag_ = body->drag;
            body->appliedAngularDrag_ = body->angularDrag;
        }
    }
}

void PhysicsWorld::Impl::PushPose(Collider& c)
{
    Vec3 position;
    Quat rotation;
    c.WorldPose(position, rotation);
    if (position == c.pushedPosition_ && rotation == c.pushedRotation_) {
        return;
    }
    c.pushedPosition_ = position;
    c.pushedRotation_ = rotation;
    c.standalone_->setWorldTransform(ToBt(position, rotation));
    world.updateSingleAabb(c.standalone_);
}

void PhysicsWorld::Impl::PushPoses()
{
    for (Collider* c : colliders) {
        if (c->standalone_ != nullptr) {
            PushPose(*c);
        }
    }
    for (RigidBody* body : bodies) {
        if (!body->added_) {
            continue;
        }
        const Transform& t = body->transform();
        const Vec3 position = t.Position();
        const Quat rotation = t.Rotation();
        // Called before the pose check, because parts can move while the body stays put.
        const bool reshaped = body->isKinematic && FollowParts(*body);
        if (position == body->writtenPosition_ && rotation == body->writtenRotation_) {
            if (reshaped) {
                world.updateSingleAabb(body->body_.get());
            }
            continue;
        }
        btRigidBody& b = *body->body_;
        b.setWorldTransform(ToBt(position, rotation));
        // A kinematic body keeps its old interpolation pose, from which Bullet works out the
        // velocity it pushes with.
        if (!body->isKinematic) {
            // Moved by hand: a teleport, not a velocity.
            b.setInterpolationWorldTransform(b.getWorldTransform());
            b.activate(true);
        }
        world.updateSingleAabb(&b);
        body->writtenPosition_ = position;
        body->writtenRotation_ = rotation;
    }
}

// Animated parts of a kinematic body: the compound's children are moved to where their objects now are.
bool PhysicsWorld::Impl::FollowParts(RigidBody& body)
{
    PartsCompound& compound = *body.compound_;
    if (body.body_->getCollisionShape() != &compound) {
        return false;  // a lone centred part is the body's own shape
    }
    const Transform& t = body.transform();
    bool moved = false;
    for (std::size_t i = 0; i < body.parts_.size(); ++i) {
        // MoveChild stands left of the || so that it runs for every child, even after one has
        // moved.
        moved = compound.MoveChild(static_cast<int>(i), PoseInBody(*body.parts_[i], t)) || moved;
    }
    if (moved) {
        compound.recalculateLocalAabb();
    }
    return moved;
}

void PhysicsWorld::Impl::WriteBack()
{
    for (RigidBody* body : bodies) {
        if (!body->added_ || body->isKinematic || !body->body_->isActive()) {
            continue;
        }
        const btTransform& pose = body->body_->getWorldTransform();
        Transform& t = body->transform();
        t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        // Read back from the transform instead of copied from Bullet, because the conversion can
        // round and PushPoses compares exactly.
        body->writtenPosition_ = t.Position();
        body->writtenRotation_ = t.Rotation();
    }
}

void PhysicsWorld::Impl::Step(float step)
{
    ApplyBodySettings(step);
    Sync();
    PushPoses();
    motorHits.clear();
    for (std::size_t i = 0; i < motors.size(); ++i) {
        motors[i]->Move(step, gravity);
    }
    for (RigidBody* body : bodies) {
        body->preStepVelocity_ = body->added_ ? FromBt(body->body_->getLinearVelocity()) : Vec3::Zero();
    }
    // With zero substeps Bullet advances once by the whole of `step`, without interpolating.
    world.stepSimulation(step, 0);
    WriteBack();
    CollectTouching();
    Dispatch();
}

} // namespace zv
