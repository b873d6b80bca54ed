#pragma once

#include "platform/physics/Collider.h"

namespace zv {

// The body of a walking character: an upright capsule that slides along walls, climbs small steps,
// stands on ground, falls under gravity and rides whatever its object is parented to. Other bodies and
// raycasts see it as a kinematic collider; triggers see it as the moving side.
class CharacterMotor : public Collider {
public:
    float radius = 0.4f;
    float height = 1.8f;        // full height, caps included; the capsule's middle is at position + center
    float stepOffset = 0.35f;
    float slopeLimit = 45.0f;   // degrees; steeper ground is not stood on
    float skinWidth = 0.02f;

    // Horizontal velocity to walk with from the next step on; y is ignored.
    void SetMoveVelocity(const Vec3& horizontal) { moveVelocity_ = {horizontal.x, 0.0f, horizontal.z}; }
    const Vec3& MoveVelocity() const { return moveVelocity_; }
    float VerticalSpeed() const { return verticalSpeed_; }
    void SetVerticalSpeed(float speed) { verticalSpeed_ = speed; grounded_ = grounded_ && speed <= 0.0f; }
    bool IsGrounded() const { return grounded_; }
    // The velocity of the last step's move, riding excluded.
    const Vec3& Velocity() const { return velocity_; }
    void Teleport(const Vec3& position);

protected:
    btCollisionShape* CreateShape(const Vec3& scale) const override;
    bool JoinsRigidBody() const override { return false; }
    // Stays upright whatever the object's rotation.
    void WorldPose(Vec3& position, Quat& rotation) const override;

private:
    friend struct PhysicsWorld::Impl;

    struct SweepHit {
        bool hit = false;
        float distance = 0.0f;
        Vec3 point;
        Vec3 normal;
        Collider* collider = nullptr;
    };

    void Move(float step, const Vec3& gravity);
    SweepHit Sweep(const Vec3& from, const Vec3& displacement) const;
    Vec3 SlideMove(Vec3 position, Vec3 displacement);
    bool Walkable(const SweepHit& hit, const Vec3& capsuleCenter, float minNormalY) const;
    void NoteHit(const SweepHit& hit);
    Vec3 CapsuleCenter() const;
    void PlaceCapsule(const Vec3& capsuleCenter);

    Vec3 moveVelocity_;
    Vec3 velocity_;
    float verticalSpeed_ = 0.0f;
    bool grounded_ = false;
};

} // namespace zv
