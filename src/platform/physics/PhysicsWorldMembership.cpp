/*
 * Registers colliders and bodies with the world and takes them out again. Adding sets flags and
 * queues the Bullet work, while removal detaches from Bullet at once, so that no Bullet object
 * goes on using a removed collider's shape. Unplace frees one collider's Bullet side and
 * DetachParts empties a whole body; whatever has to be built again goes back to the queues. A
 * body's parts_ and its compound's children must keep the same order throughout.
 */
#include "platform/core/EraseNewest.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/CharacterMotor.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/bullet/PartsCompound.h"
#include "platform/physics/bullet/PhysicsWorldImpl.h"

#include <algorithm>

namespace zv {

using namespace physics;

void PhysicsWorld::Impl::AddCollider(Collider& collider)
{
    if (collider.inWorld_) {
        return;
    }
    collider.inWorld_ = true;
    colliders.push_back(&collider);
    if (auto* motor = dynamic_cast<CharacterMotor*>(&collider)) {
        motors.push_back(motor);
    }
    QueuePlace(collider);
}

void PhysicsWorld::Impl::QueuePlace(Collider& collider)
{
    // The flag mirrors membership of the queue: a collider is queued once however often this is
    // called, and RemoveCollider searches the queue only when it is set.
    if (!collider.placeQueued_) {
        collider.placeQueued_ = true;
        placeQueue.push_back(&collider);
    }
}

void PhysicsWorld::Impl::QueueRebuild(RigidBody& body)
{
    if (!body.rebuildQueued_) {
        body.rebuildQueued_ = true;
        rebuildQueue.push_back(&body);
    }
}

void PhysicsWorld::Impl::RemoveCollider(Collider& collider)
{
    if (!collider.inWorld_) {
        return;
    }
    collider.inWorld_ = false;
    EraseNewest(colliders, &collider);
    std::erase(motors, &collider);
    if (collider.placeQueued_) {
        collider.placeQueued_ = false;
        std::erase(placeQueue, &collider);
    }
    Unplace(collider);
    // This runs callbacks, so it comes last, when the collider is already off the lists and out of
    // Bullet.
    ForgetContactsOf(collider);
}

void PhysicsWorld::Impl::AddBody(RigidBody& body)
{
    if (body.inWorld_) {
        return;
    }
    body.inWorld_ = true;
    bodies.push_back(&body);
    QueueRebuild(body);
    // Colliders already placed below it (static, or parts of an outer body) move into it.
    gatherScratch.clear();
    body.object().GetComponentsInChildren(gatherScratch);
    for (Collider* c : gatherScratch) {
        if (c->inWorld_) {
            QueuePlace(*c);
        }
    }
}

void PhysicsWorld::Impl::RemoveBody(RigidBody& body)
{
    if (!body.inWorld_) {
        return;
    }
    body.inWorld_ = false;
    EraseNewest(bodies, &body);
    if (body.rebuildQueued_) {
        body.rebuildQueued_ = false;
        std::erase(rebuildQueue, &body);
    }
    DetachParts(body);
    // Most bodies (bullets switching off) own no standalone collider and carry no rider, and
    // these searches cover every collider and body of the level.
    for (std::size_t i = 0; body.standaloneOwned_ > 0 && i < colliders.size(); ++i) {
        Collider& c = *colliders[i];
        // Unplace lowers standaloneOwned_, so the loop stops early: with 2 owned colliders it ends
        // right after the second. The riders loop below ends the same way through SetHost.
        if (c.body_ == &body) {
            Unplace(c);
            QueuePlace(c);
        }
    }
    SetHost(body, nullptr);
    for (std::size_t i = 0; body.riders_ > 0 && i < bodies.size(); ++i) {
        RigidBody& rider = *bodies[i];
        if (rider.host_ == &body) {
            SetHost(rider, nullptr);
            QueueRebuild(rider);
        }
    }
}

void PhysicsWorld::Impl::SetHost(RigidBody& rider, RigidBody* host)
{
    if (rider.host_ != nullptr) {
        --rider.host_->riders_;
    }
    rider.host_ = host;
    if (host != nullptr) {
        ++host->riders_;
    }
}

void PhysicsWorld::Impl::SetStandaloneOwner(Collider& c, RigidBody* owner)
{
    if (c.standalone_ != nullptr && c.body_ != nullptr) {
        --c.body_->standaloneOwned_;
    }
    c.body_ = owner;
    if (c.standalone_ != nullptr && owner != nullptr) {
        ++owner->standaloneOwned_;
    }
}

void PhysicsWorld::Impl::DetachParts(RigidBody& body)
{
    if (body.added_) {
        world.removeRigidBody(body.body_.get());
        body.added_ = false;
    }
    while (body.compound_->getNumChildShapes() > 0) {
        // Children are taken from the end, so none is moved into another's slot on the way.
        body.compound_->removeChildShapeByIndex(body.compound_->getNumChildShapes() - 1);
    }
    for (Collider* c : body.parts_) {
        // Shapes are freed only now that neither the world nor the compound refers to them.
        delete c->shape_;
        c->shape_ = nullptr;
        c->placed_ = false;
        c->inCompound_ = false;
        c->body_ = nullptr;
        c->carrier_ = nullptr;
        if (c->inWorld_) {
            QueuePlace(*c);
        }
    }
    body.parts_.clear();
}

void PhysicsWorld::Impl::Unplace(Collider& c)
{
    if (c.standalone_ != nullptr) {
        // Must run while standalone_ is still set, or the owner's count would not drop.
        SetStandaloneOwner(c, nullptr);
        world.removeCollisionObject(c.standalone_);
        delete c.standalone_;
        c.standalone_ = nullptr;
    } else if (c.inCompound_ && c.carrier_ != nullptr) {
        RigidBody& body = *c.carrier_;
        const auto it = std::find(body.parts_.begin(), body.parts_.end(), &c);
        if (it != body.parts_.end()) {
            const auto index = static_cast<int>(it - body.parts_.begin());
            if (body.added_) {
                // It may be colliding through this very shape; it comes back with the rest at the rebuild.
                world.removeRigidBody(body.body_.get());
                body.added_ = false;
            }
            // Bullet fills the gap with the last child, so parts_ does the same: removing B from
            // A, B, C, D leaves A, D, C in both.
            body.compound_->removeChildShapeByIndex(index);
            *it = body.parts_.back();  // mirrors the compound's swap with its last child
            body.parts_.pop_back();
        }
        // A body that is being removed has already left the rebuild queue and must not enter it
        // again.
        if (body.inWorld_) {
            QueueRebuild(body);
        }
    }
    delete c.shape_;
    c.shape_ = nullptr;
    c.placed_ = false;
    c.inCompound_ = false;
    c.body_ = nullptr;
    c.carrier_ = nullptr;
}

void PhysicsWorld::Impl::ColliderShapeChanged(Collider& c)
{
    // With no live shape there is nothing to change; a collider still waiting in the queue gets
    // its size when its shape is built.
    if (!c.placed_ || c.shape_ == nullptr) {
        return;
    }
    if (!c.ResizeShape(*c.shape_, AbsScale(c.transform().LossyScale()))) {
        Unplace(c);
        QueuePlace(c);
        return;
    }
    if (c.standalone_ != nullptr) {
        world.updateSingleAabb(c.standalone_);
    } else if (c.inCompound_ && c.carrier_ != nullptr) {
        RigidBody& body = *c.carrier_;
        const auto it = std::find(body.parts_.begin(), body.parts_.end(), &c);
        const auto index = static_cast<int>(it - body.parts_.begin());
        // The transform put back is the same one. The call is made for its last argument, which
        // has Bullet work out the compound's bounds again around the resized child.
        body.compound_->updateChildTransform(index, body.compound_->getChildTransform(index), true);
        if (body.added_) {
            world.updateSingleAabb(body.body_.get());
        }
    }
}

} // namespace zv
