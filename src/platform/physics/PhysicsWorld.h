#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Vec3.h"
#include "platform/physics/RaycastHit.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace zv {

class CharacterMotor;
class Collider;
class RigidBody;

// The Bullet world behind colliders, rigid bodies and character motors. Each physics step moves
// motors, pushes moved kinematic and static objects into Bullet, runs one Bullet step, writes dynamic
// bodies back to their transforms, then reports contacts begun and triggers entered and left.
class PhysicsWorld : public EngineSystem {
public:
    // Contact manifolds and pair algorithms Bullet keeps ready in pools; past them it takes from the
    // heap. Its own default of 4096 of each is written through when made, 4.4 MB resident, while
    // a level's crowd, even a benchmark's 500 chasers, touches a few hundred pairs.
    static constexpr int kContactPoolSize = 1024;

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void SetGravity(const Vec3& gravity);

    void PhysicsStep(float step) override;
    void SceneUnloaded() override;

    // Rays that start inside a collider do not see it. `direction` need not be unit length.
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& out,
                 bool hitTriggers = false);
    // Every collider along the ray, nearest first; returns how many.
    std::size_t RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                           std::vector<RaycastHit>& out, bool hitTriggers = false);
    // Colliders overlapping the sphere, each once, triggers included; returns how many.
    std::size_t OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out);

    // Bullet collision objects currently in the world.
    int CollisionObjectCount();

    // Bullet's side, defined inside the physics folder only.
    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace zv
