/*
 * Sets up the Bullet world and forwards the public calls to Impl, which holds the state. The
 * contact buffers are reserved once at construction, so a step allocates only when it outgrows
 * them. On destruction the registered components are released first, since they may outlive the
 * world.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/bullet/PhysicsWorldImpl.h"

#include <initializer_list>

namespace zv {

using namespace physics;

PhysicsWorld::Impl::Impl()
{
    world.setGravity(ToBt(gravity));
    // A walking monster's box stretched ahead of it stays valid for several steps, so the broadphase
    // refits and re-tests it far less often.
    broadphase.setVelocityPrediction(0.5f);
    overlapObject.setCollisionShape(&overlapShape);
    for (auto* v : {&touching, &fresh}) {
        v->reserve(256);
    }
    touchingOrder.reserve(256);
    freshOrder.reserve(256);
    events.reserve(128);
    points.reserve(1024);
    flipped.reserve(64);
    motorHits.reserve(16);
}

// Removes each component the way a normal disable does, then clears world_ so that a later disable
// does not call into a dead world.
void PhysicsWorld::Impl::ReleaseComponents()
{
    while (!colliders.empty()) {
        Collider& c = *colliders.back();
        RemoveCollider(c);
        c.world_ = nullptr;
    }
    // The colliders went first, so removing a body finds no registered collider to queue again.
    while (!bodies.empty()) {
        RigidBody& b = *bodies.back();
        RemoveBody(b);
        b.world_ = nullptr;
    }
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() { impl_->ReleaseComponents(); }

// Only stores the value; Bullet's world is not told in this call.
void PhysicsWorld::SetGravity(const Vec3& gravity) { impl_->gravity = gravity; }

void PhysicsWorld::PhysicsStep(float step) { impl_->Step(step); }

void PhysicsWorld::SceneUnloaded() { impl_->ForgetUnloaded(); }

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& out, bool hitTriggers)
{
    return impl_->Raycast(origin, direction, maxDistance, out, hitTriggers);
}

std::size_t PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                     std::vector<RaycastHit>& out, bool hitTriggers)
{
    return impl_->RaycastAll(origin, direction, maxDistance, out, hitTriggers);
}

std::size_t PhysicsWorld::OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out)
{
    return impl_->OverlapSphere(center, radius, out);
}

int PhysicsWorld::CollisionObjectCount()
{
    // Sync comes before the count, as adding a collider only queues it for placing.
    impl_->Sync();
    return impl_->world.getNumCollisionObjects();
}

} // namespace zv
