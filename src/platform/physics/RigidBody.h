#pragma once

#include "platform/core/Component.h"
#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"
#include "platform/physics/PhysicsWorld.h"

#include <memory>
#include <vector>

class btRigidBody;

namespace zv {

class Collider;
class PartsCompound;

// A body simulated by the physics world, made of the solid colliders on its object and descendants.
// The configuration fields may be changed at run time; they apply at the next step.
// A kinematic body inside the hierarchy of another kinematic body rides in it: its colliders become
// parts of the outer body's Bullet object, so an animated figure of many bodies costs the broadphase
// one entry. Contacts, rays and AttachedRigidBody still name the inner body and its colliders; once
// either side turns dynamic the inner body stands on its own again, moving as the outer one did.
class RigidBody : public Component {
public:
    RigidBody();
    ~RigidBody() override;

    float mass = 1.0f;
    bool isKinematic = false;  // moved by its object's transform, pushing dynamic bodies; forces do nothing
    bool useGravity = true;
    float drag = 0.0f;         // fraction of velocity lost per second
    float angularDrag = 0.05f;

    Vec3 Velocity() const;
    void SetVelocity(const Vec3& velocity);
    void SetAngularVelocity(const Vec3& velocity);

    // Adds force × step ÷ mass to the velocity over the next step.
    void AddForce(const Vec3& force);
    // Pushes away from `center` shifted down by `upwardsModifier`, with a force falling off linearly from
    // `force` at the centre to nothing at `radius`.
    void AddExplosionForce(float force, const Vec3& center, float radius, float upwardsModifier = 0.0f);

    // Sweeps the body between steps so that fast, small bodies cannot pass through thin walls.
    void SetContinuousCollision(bool on);
    bool ContinuousCollision() const { return continuous_; }

    // Kinematic bodies travel to the position over the next step; dynamic ones are placed there.
    void MovePosition(const Vec3& position);
    // Places the body at once, with no velocity from the jump.
    void Teleport(const Vec3& position, const Quat& rotation);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct PhysicsWorld::Impl;

    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<PartsCompound> compound_;
    std::unique_ptr<btRigidBody> body_;
    std::vector<Collider*> parts_;  // in the compound's child order
    RigidBody* host_ = nullptr;     // the outer kinematic body it rides in
    int riders_ = 0;                // bodies whose host_ is this one
    int standaloneOwned_ = 0;       // standalone colliders (triggers) whose body_ is this one
    Vec3 writtenPosition_;
    Quat writtenRotation_;
    Vec3 preStepVelocity_;
    float appliedMass_ = -1.0f;
    float appliedDrag_ = -1.0f;
    float appliedAngularDrag_ = -1.0f;
    bool appliedKinematic_ = false;
    bool continuous_ = false;
    bool inWorld_ = false;
    bool added_ = false;         // its Bullet body is in the world
    bool rebuildQueued_ = false;
};

} // namespace zv
