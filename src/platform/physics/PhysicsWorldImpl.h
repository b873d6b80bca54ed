#pragma once

// Private to the physics folder: the Bullet objects behind PhysicsWorld and the bookkeeping of
// which colliders touch.

#include "platform/core/Contact.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"

#include <cstdint>
#include <vector>

namespace zv {

struct PhysicsWorld::Impl {
    struct Pair {
        Collider* a = nullptr;  // a < b
        Collider* b = nullptr;
        bool trigger = false;
        bool announced = false;  // its begin or enter has been dispatched
        bool motorOnly = false;  // found by a motor's sweep: only the motor's side hears of it
        std::uint32_t firstPoint = 0;
        std::uint32_t pointCount = 0;
    };
    struct Event {
        Collider* a = nullptr;
        Collider* b = nullptr;
        bool begin = false;
        bool trigger = false;
        bool motorOnly = false;
        bool done = false;
        std::uint32_t firstPoint = 0;
        std::uint32_t pointCount = 0;
    };
    struct MotorHit {
        Collider* motor = nullptr;
        Collider* other = nullptr;
        ContactPoint point;  // normal from the other towards the motor
    };

    static btDefaultCollisionConstructionInfo CollisionPools()
    {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = kContactPoolSize;
        info.m_defaultMaxCollisionAlgorithmPoolSize = kContactPoolSize;
        return info;
    }

    btDefaultCollisionConfiguration configuration{CollisionPools()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    std::vector<Collider*> colliders;
    std::vector<RigidBody*> bodies;
    std::vector<CharacterMotor*> motors;
    std::vector<Collider*> placeQueue;
    std::vector<Collider*> placeScratch;
    std::vector<RigidBody*> rebuildQueue;
    std::vector<RigidBody*> rebuildScratch;
    std::vector<Collider*> gatherScratch;

    std::vector<Pair> touching;

    std::vector<Pair> exitScratch;
    std::vector<std::uint32_t> touchingOrder;  // indices of `touching` sorted by pair
    std::vector<Pair> fresh;
    std::vector<std::uint32_t> freshOrder;
    std::vector<Event> events;
    std::vector<ContactPoint> points;   // normals from b towards a
    std::vector<ContactPoint> flipped;  // the same, turned for b
    std::vector<MotorHit> motorHits;

    btSphereShape overlapShape{1.0f};
    btCollisionObject overlapObject;

    static Vec3 VelocityBeforeStep(const Collider& collider);
    static Collider* ColliderOf(const btCollisionObject& object, int childIndex);
    // The same for a contact point, which names no child when Bullet predicted it for a fast body.
    static Collider* ColliderAt(const btCollisionObject& object, int childIndex, const btVector3& point);
    static const Pair* Find(const std::vector<Pair>& pairs, const std::vector<std::uint32_t>& order, const Collider* a,
                            const Collider* b);
    static void SortOrder(const std::vector<Pair>& pairs, std::vector<std::uint32_t>& order);
};

} // namespace zv
