/*
 * Turns queued colliders and rigid bodies into Bullet objects. Sync drains two queues: Place gives
 * a trigger, a character or a collider without a body its own collision object, while a solid
 * collider of a body only queues a rebuild of the body that carries it. Rebuild detaches that
 * body's parts, gathers its colliders into one compound and adds it to the world again if it has
 * any. Kinematic bodies nested in kinematic ones lend their colliders to the outermost, which
 * HostOf finds.
 */
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/bullet/PartsCompound.h"
#include "platform/physics/bullet/PhysicsWorldImpl.h"

#include <algorithm>

namespace zv {

using namespace physics;

namespace {

// Estimates how thick a shape is at its thinnest, for ApplyContinuous. A box with half extents
// (0.5, 0.1, 2) gives 0.1; shapes without a case take half their bounding sphere's radius.
float InnerRadius(const btCollisionShape& shape)
{
    switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
        return static_cast<const btSphereShape&>(shape).getRadius();
    case CAPSULE_SHAPE_PROXYTYPE:
        return static_cast<const btCapsuleShape&>(shape).getRadius();
    case BOX_SHAPE_PROXYTYPE: {
        const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        return std::min({h.x(), h.y(), h.z()});
    }
    default: {
        btVector3 c;
        btScalar r = 0.0f;
        shape.getBoundingSphere(c, r);
        return r * 0.5f;
    }
    }
}

// The nearest live rigid body at or above `from`.
RigidBody* NearestBody(const Transform* from)
{
    for (const Transform* t = from; t != nullptr; t = t->Parent()) {
        for (const auto& component : t->object().Components()) {
            auto* body = dynamic_cast<RigidBody*>(component.get());
            // A disabled or destroyed body is passed over and the walk goes on to the next one up.
            if (body != nullptr && body->IsActiveAndEnabled() && !body->IsDestroyed()) {
                return body;
            }
        }
    }
    return nullptr;
}

RigidBody* OwnerBody(const Collider& collider) { return NearestBody(&collider.transform()); }

} // namespace

// Built from the local transforms between them, so that it stays exactly the same while nothing
// between them moves, however the body itself moves.
btTransform PhysicsWorld::Impl::PoseInBody(const Collider& c, const Transform& body)
{
    Vec3 position = c.center;
    Quat rotation = Quat::Identity();
    // Each turn carries the point from one object's space into its parent's; the body's own scale
    // comes last. With centre (1, 0, 0), a child at (0, 2, 0) scaled by 2 and a body scaled by 3,
    // all unrotated, it becomes (2, 2, 0) and then (6, 6, 0).
    for (const Transform* t = &c.transform(); t != nullptr && t != &body; t = t->Parent()) {
        position = t->LocalPosition() + t->LocalRotation() * position.Scaled(t->LocalScale());
        rotation = t->LocalRotation() * rotation;
    }
    return ToBt(position.Scaled(body.LossyScale()), rotation);
}

void PhysicsWorld::Impl::Sync()
{
    // Place can queue rebuilds, and Rebuild can queue triggers and host bodies, so passes repeat
    // until both queues are empty. Swapping into the scratch lists keeps those additions out of
    // the list being walked.
    while (!placeQueue.empty() || !rebuildQueue.empty()) {
        placeScratch.swap(placeQueue);
        for (Collider* c : placeScratch) {
            c->placeQueued_ = false;
            if (c->inWorld_) {
                Place(*c);
            }
        }
        placeScratch.clear();
        rebuildScratch.swap(rebuildQueue);
        for (RigidBody* b : rebuildScratch) {
            b->rebuildQueued_ = false;
            if (b->inWorld_) {
                Rebuild(*b);
            }
        }
        rebuildScratch.clear();
    }
}

void PhysicsWorld::Impl::Place(Collider& c)
{
    RigidBody* owner = c.JoinsRigidBody() ? OwnerBody(c) : nullptr;
    if (owner != nullptr && !owner->inWorld_) {
        owner = nullptr;
    }
    RigidBody* carrier = owner != nullptr && !c.isTrigger ? &CarrierOf(*owner) : nullptr;
    if (c.placed_) {
        // A standalone object stays valid only with the same owner, and only for a trigger or a
        // collider without one. A compound part needs the same owner and carrier and must still be
        // solid. Otherwise it is taken out and placed afresh.
        const bool settled = c.standalone_ != nullptr ? c.body_ == owner && (owner == nullptr || c.isTrigger)
                                                      : c.body_ == owner && c.carrier_ == carrier && !c.isTrigger;
        if (settled) {
            return;
        }
        Unplace(c);
    }
    if (carrier != nullptr) {
        QueueRebuild(*carrier);  // the rebuild gathers it
        return;
    }

    c.shape_ = c.CreateShape(AbsScale(c.transform().LossyScale()));
    auto* object = new btCollisionObject();
    object->setCollisionShape(c.shape_);
    object->setUserPointer(&c);
    object->setUserIndex(kUserCollider);
    int group = kStatic;
    int mask = kStaticMask;
    int flags = object->getCollisionFlags();
    if (!c.JoinsRigidBody()) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        group = kCharacter;
        mask = kCharacterMask;
    } else if (c.isTrigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        flags |= owner != nullptr ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        group = owner != nullptr ? kBodyTrigger : kStaticTrigger;
        mask = owner != nullptr ? kBodyTriggerMask : kStaticTriggerMask;
        // Bullet pairs two objects only if each one's mask holds the other's group, so this
        // narrower mask alone keeps rigid bodies from reaching the trigger.
        if (c.charactersOnly) {
            mask = kCharacter | kQuery;
        }
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    }
    object->setCollisionFlags(flags);
    // Bullet skips pairs in which both sides are asleep, so everything but plain static geometry
    // is kept awake.
    if (group != kStatic) {
        object->setActivationState(DISABLE_DEACTIVATION);
    }
    c.WorldPose(c.pushedPosition_, c.pushedRotation_);
    object->setWorldTransform(ToBt(c.pushedPosition_, c.pushedRotation_));
    object->setInterpolationWorldTransform(object->getWorldTransform());
    world.addCollisionObject(object, group, mask);
    c.standalone_ = object;
    SetStandaloneOwner(c, owner);
    c.placed_ = true;
}

// Finds the outermost kinematic body this one can ride in, or null. With kinematic bodies A, B and
// C nested in that order, HostOf(C) climbs through B to A; were B dynamic, C would have no host,
// since the climb stops at the nearest body above.
RigidBody* PhysicsWorld::Impl::HostOf(const RigidBody& body) const
{
    if (!body.isKinematic || !body.inWorld_) {
        return nullptr;
    }
    RigidBody* outer = NearestBody(body.transform().Parent());
    if (outer == nullptr || !outer->inWorld_ || !outer->isKinematic) {
        return nullptr;
    }
    RigidBody* further = HostOf(*outer);
    return further != nullptr ? further : outer;
}

RigidBody& PhysicsWorld::Impl::CarrierOf(RigidBody& owner) const
{
    RigidBody* host = HostOf(owner);
    return host != nullptr ? *host : owner;
}

// Detaches the rider's own parts before the host takes its colliders. appliedKinematic_ is
// recorded because ApplyBodySettings watches riders too and queues a rebuild once the flag
// differs.
void PhysicsWorld::Impl::JoinRider(RigidBody& rider, RigidBody& host)
{
    if (rider.added_ || !rider.parts_.empty()) {
        DetachParts(rider);
    }
    SetHost(rider, &host);
    rider.appliedKinematic_ = rider.isKinematic;
}

void PhysicsWorld::Impl::Rebuild(RigidBody& body)
{
    if (RigidBody* host = HostOf(body)) {
        JoinRider(body, *host);
        QueueRebuild(*host);  // the host's rebuild gathers its colliders
        return;
    }
    btRigidBody& b = *body.body_;
    // Leaving the body it rode in, it keeps moving as that body did.
    const btRigidBody& moving = body.host_ != nullptr ? *body.host_->body_ : b;
    // Both velocities are copied before SetHost and DetachParts change the links and the body; a
    // dynamic body gets them back below.
    const btVector3 velocity = moving.getLinearVelocity();
    const btVector3 spin = moving.getAngularVelocity();
    SetHost(body, nullptr);
    body.appliedKinematic_ = body.isKinematic;
    DetachParts(body);

    const Transform& bodyTransform = body.transform();
    const Vec3 bodyPosition = bodyTransform.Position();
    const Quat bodyRotation = bodyTransform.Rotation();
    gatherScratch.clear();
    body.object().GetComponentsInChildren(gatherScratch);
    for (Collider* c : gatherScratch) {
        if (!c->inWorld_ || !c->JoinsRigidBody()) {
            continue;
        }
        RigidBody* owner = OwnerBody(*c);
        // Colliders of a nested body that does not ride here, such as a dynamic one, are left to
        // that body's own rebuild.
        if (owner == nullptr || (owner != &body && HostOf(*owner) != &body)) {
            continue;
        }
        // Triggers stay out of the compound and keep their own object; one whose owner changed
        // goes back to Place in Sync's next pass.
        if (c->isTrigger) {
            if (!c->placed_ || c->body_ != owner) {
                QueuePlace(*c);
            }
            continue;
        }
        if (owner != &body && owner->host_ != &body) {
            JoinRider(*owner, body);
        }
        if (c->placed_) {
            Unplace(*c);
        }
        c->shape_ = c->CreateShape(AbsScale(c->transform().LossyScale()));
        // Child and part are appended together, because FollowParts moves child i to the pose of
        // parts_[i]. body_ names the inner body, carrier_ the one whose compound holds the shape.
        body.compound_->addChildShape(PoseInBody(*c, bodyTransform), c->shape_);
        body.parts_.push_back(c);
        c->body_ = owner;
        c->carrier_ = &body;
        c->inCompound_ = true;
        c->placed_ = true;
    }
    if (body.parts_.empty()) {
        return;  // nothing to collide with until a collider joins
    }

    int flags = b.getCollisionFlags() | BT_DISABLE_WORLD_GRAVITY;
    if (body.isKinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        b.setCollisionFlags(flags);
        b.setMassProps(0.0f, btVector3(0, 0, 0));
        b.setActivationState(DISABLE_DEACTIVATION);
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        body.appliedMass_ = -1.0f;
    } else {
        flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
        b.setCollisionFlags(flags);
        ApplyMass(body);
        b.forceActivationState(ACTIVE_TAG);
        b.setDeactivationTime(0.0f);
        b.setLinearVelocity(velocity);
        b.setAngularVelocity(spin);
    }
    // A lone centred part is used as it is: Bullet sweeps only convex shapes for continuous collision.
    const bool lone = body.parts_.size() == 1 && body.compound_->getChildTransform(0).getOrigin().length2() < 1e-12f &&
                      body.compound_->getChildTransform(0).getRotation().getAngle() < 1e-6f;
    // Shape and pose must be set before addRigidBody, which computes the broadphase box from them.
    // Bullet derives a kinematic body's velocity from the gap between its interpolation and
    // current poses, so equal poses add no jump.
    b.setCollisionShape(lone ? body.compound_->getChildShape(0) : body.compound_.get());
    const btTransform pose = ToBt(bodyPosition, bodyRotation);
    b.setWorldTransform(pose);
    b.setInterpolationWorldTransform(pose);
    b.setInterpolationLinearVelocity(b.getLinearVelocity());
    b.setInterpolationAngularVelocity(b.getAngularVelocity());
    body.writtenPosition_ = bodyPosition;
    body.writtenRotation_ = bodyRotation;
    ApplyContinuous(body);
    b.setUserPointer(&body);
    b.setUserIndex(kUserBody);
    world.addRigidBody(&b, body.isKinematic ? kKinematic : kDynamic, body.isKinematic ? kKinematicMask : kDynamicMask);
    // Set after addRigidBody, since adding a body can give it the world's gravity.
    b.setGravity(body.useGravity && !body.isKinematic ? ToBt(gravity) : btVector3(0, 0, 0));
    body.added_ = true;
}

void PhysicsWorld::Impl::ApplyMass(RigidBody& body)
{
    btRigidBody& b = *body.body_;
    // Bullet takes zero mass as immovable, hence the floor. appliedMass_ keeps the requested
    // value, so a mass of 0 runs as 0.0001 yet compares equal at the next step and is not applied
    // again.
    const float mass = std::max(body.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (body.parts_.size() == 1 && body.compound_->getChildTransform(0).getOrigin().length2() < 1e-12f) {
        body.compound_->getChildShape(0)->calculateLocalInertia(mass, inertia);
    } else if (!body.parts_.empty()) {
        body.compound_->calculateLocalInertia(mass, inertia);
    }
    b.setMassProps(mass, inertia);
    b.updateInertiaTensor();
    body.appliedMass_ = body.mass;
}

void PhysicsWorld::Impl::ApplyContinuous(RigidBody& body)
{
    btRigidBody& b = *body.body_;
    if (!body.continuous_ || body.parts_.empty()) {
        b.setCcdMotionThreshold(0.0f);
        b.setCcdSweptSphereRadius(0.0f);
        return;
    }
    // The thinnest part decides: inner radii 0.5 and 0.2 give a threshold of 0.2 and a swept
    // sphere of 0.18. Bullet sweeps only when a step's motion exceeds the threshold.
    float radius = InnerRadius(*body.parts_.front()->shape_);
    for (const Collider* c : body.parts_) {
        radius = std::min(radius, InnerRadius(*c->shape_));
    }
    b.setCcdMotionThreshold(radius);
    b.setCcdSweptSphereRadius(radius * 0.9f);
}

} // namespace zv
