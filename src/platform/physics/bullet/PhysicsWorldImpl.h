#pragma once

// Private to the physics folder: the Bullet objects behind PhysicsWorld, the bookkeeping of which
// colliders touch, and the work of each section, one implementation file a section:
// membership (PhysicsWorldMembership.cpp), placement in Bullet (PhysicsWorldPlacement.cpp),
// the step (PhysicsWorldStep.cpp), contacts and triggers (PhysicsWorldContacts.cpp) and
// queries (PhysicsWorldQueries.cpp).

#include "platform/core/Contact.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/bullet/BulletConvert.h"

#include <cstdint>
#include <vector>

namespace zv {

class CharacterMotor;
class Transform;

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

    static Impl& Of(PhysicsWorld& world) { return *world.impl_; }

    Impl();
    // Components that outlive the world forget it rather than dangle.
    void ReleaseComponents();

    // --- membership
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ColliderShapeChanged(Collider& collider);
    void AddBody(RigidBody& body);
    void RemoveBody(RigidBody& body);
    void QueuePlace(Collider& collider);
    void QueueRebuild(RigidBody& body);
    void Unplace(Collider& collider);
    void DetachParts(RigidBody& body);
    static void SetHost(RigidBody& rider, RigidBody* host);
    static void SetStandaloneOwner(Collider& c, RigidBody* owner);

    // --- placement
    // Places queued colliders and rebuilds queued bodies until nothing is left queued.
    void Sync();
    void Place(Collider& collider);
    void Rebuild(RigidBody& body);
    RigidBody* HostOf(const RigidBody& body) const;
    RigidBody& CarrierOf(RigidBody& owner) const;
    void JoinRider(RigidBody& rider, RigidBody& host);
    static void ApplyMass(RigidBody& body);
    static void ApplyContinuous(RigidBody& body);
    // The collider's pose in the space of `body`, from the local transforms between them.
    static btTransform PoseInBody(const Collider& c, const Transform& body);

    // --- the step
    void Step(float step);
    void ApplyBodySettings(float step);
    void PushPoses();
    void PushPose(Collider& collider);
    static bool FollowParts(RigidBody& body);
    void WriteBack();

    // --- contacts and triggers
    void CollectTouching();
    void Dispatch();
    // Whatever the collider overlapped hears that it left; pending begins involving it are dropped.
    void ForgetContactsOf(Collider& collider);
    void ForgetUnloaded();
    static Vec3 VelocityBeforeStep(const Collider& collider);
    static Collider* ColliderOf(const btCollisionObject& object, int childIndex);
    // The same for a contact point, which names no child when Bullet predicted it for a fast body.
    static Collider* ColliderAt(const btCollisionObject& object, int childIndex, const btVector3& point);
    static const Pair* Find(const std::vector<Pair>& pairs, const std::vector<std::uint32_t>& order, const Collider* a,
                            const Collider* b);
    static void SortOrder(const std::vector<Pair>& pairs, std::vector<std::uint32_t>& order);

    // --- queries
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& out, bool hitTriggers);
    std::size_t RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, std::vector<RaycastHit>& out,
                           bool hitTriggers);
    std::size_t OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out);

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

    Vec3 gravity{0.0f, -9.81f, 0.0f};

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
};

} // namespace zv
