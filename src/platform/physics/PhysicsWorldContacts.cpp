/*
 * Works out which colliders touch and tells their components. CollectTouching turns Bullet's
 * manifolds and the motors' hits into pairs, compares them with the previous set and queues
 * events; Dispatch then sends those events as callbacks. Each pair keeps the lower address in a,
 * and a list of indices sorted by pair lets Find use a binary search. Callbacks may switch
 * colliders off, so ForgetContactsOf can edit the pairs and mark events done while Dispatch is
 * still running.
 */
#include "platform/core/SceneObject.h"
#include "platform/physics/CharacterMotor.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/bullet/PartsCompound.h"
#include "platform/physics/bullet/PhysicsWorldImpl.h"

#include <algorithm>
#include <numeric>
#include <span>

namespace zv {

using namespace physics;

namespace {

// Static here means neither attached to a body nor a motor. Triggers do not fire for such a
// collider, so level geometry inside a zone stays silent.
bool IsStaticSide(const Collider& c) { return c.AttachedRigidBody() == nullptr && dynamic_cast<const CharacterMotor*>(&c) == nullptr; }

template <class F>
void ForEachReceiver(const Collider& self, F&& f)
{
    self.object().ForEachLiveComponent(f);
    // A collider below its body's object reports to both objects; comparing them keeps components
    // from hearing the same event twice when the body sits on the collider's own object.
    if (const RigidBody* body = self.AttachedRigidBody(); body != nullptr && &body->object() != &self.object()) {
        body->object().ForEachLiveComponent(f);
    }
}

void SendTrigger(Collider& self, Collider& other, bool enter)
{
    ForEachReceiver(self, [&](Component& c) {
        if (enter) {
            c.OnTriggerEnter(other);
        } else {
            c.OnTriggerExit(other);
        }
    });
}

void SendContact(Collider& self, Collider& other, std::span<const ContactPoint> points, const Vec3& relativeVelocity)
{
    const Contact contact{&other, &other.object(), points, relativeVelocity};
    ForEachReceiver(self, [&](Component& c) { c.OnContactBegin(contact); });
}

// How far `point` lies outside a convex child shape placed at `pose`: exact for spheres and
// capsules, by the bounding box for the rest.
float DistanceOutside(const btCollisionShape& shape, const btTransform& pose, const btVector3& point)
{
    switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
        return point.distance(pose.getOrigin()) - static_cast<const btSphereShape&>(shape).getRadius();
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        // In the capsule's own frame its core segment is centred on the origin, so clamping along
        // the axis gives the nearest point on it. With half height 1 and radius 0.5, a point 2
        // along the axis is 1 from the segment and so 0.5 outside.
        const btVector3 local = pose.invXform(point);
        const int axis = capsule.getUpAxis();
        btVector3 nearest(0, 0, 0);
        nearest[axis] = btClamped(local[axis], -capsule.getHalfHeight(), capsule.getHalfHeight());
        return local.distance(nearest) - capsule.getRadius();
    }
    default: {
        btVector3 min;
        btVector3 max;
        shape.getAabb(pose, min, max);
        // Clamping the point into the box gives the nearest point of the box. A point within it
        // yields 0, whereas the round shapes give negative depths.
        btVector3 inside = point;
        inside.setMax(min);
        inside.setMin(max);
        return point.distance(inside);
    }
    }
}

} // namespace

Vec3 PhysicsWorld::Impl::VelocityBeforeStep(const Collider& c)
{
    if (const RigidBody* body = c.AttachedRigidBody()) {
        // A collider riding in another body's compound moves with that carrier, so the carrier's
        // velocity is taken first.
        return c.carrier_ != nullptr ? c.carrier_->preStepVelocity_ : body->preStepVelocity_;
    }
    if (const auto* motor = dynamic_cast<const CharacterMotor*>(&c)) {
        return motor->Velocity();
    }
    return Vec3::Zero();
}

Collider* PhysicsWorld::Impl::ColliderAt(const btCollisionObject& object, int childIndex, const btVector3& point)
{
    if (childIndex >= 0 || object.getUserIndex() != kUserBody) {
        return ColliderOf(object, childIndex);
    }
    // A contact Bullet predicted ahead of a fast body names no child: take the part it lies on.
    const auto* body = static_cast<const RigidBody*>(object.getUserPointer());
    const btCompoundShape& compound = *body->compound_;
    // With fewer than two parts, or a shape that is not the body's compound, there is nothing to
    // choose between.
    if (object.getCollisionShape() != &compound || body->parts_.size() < 2) {
        return ColliderOf(object, 0);
    }
    int nearest = 0;
    float best = 0.0f;
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        const float d =
            DistanceOutside(*compound.getChildShape(i), object.getWorldTransform() * compound.getChildTransform(i), point);
        // The first child sets the mark, so negative distances compare correctly too, and a tie
        // keeps the lower index: 0.3, -0.1, -0.1 picks child 1.
        if (i == 0 || d < best) {
            nearest = i;
            best = d;
        }
    }
    return ColliderOf(object, nearest);
}

Collider* PhysicsWorld::Impl::ColliderOf(const btCollisionObject& object, int childIndex)
{
    if (object.getUserIndex() == kUserCollider) {
        return static_cast<Collider*>(object.getUserPointer());
    }
    if (object.getUserIndex() == kUserBody) {
        const auto* body = static_cast<const RigidBody*>(object.getUserPointer());
        if (body->parts_.empty()) {
            return nullptr;
        }
        // parts_ and the compound's children share their indices. An index out of range, such as
        // -1, falls back to part 0.
        const bool valid = childIndex >= 0 && static_cast<std::size_t>(childIndex) < body->parts_.size();
        return body->parts_[valid ? static_cast<std::size_t>(childIndex) : 0];
    }
    return nullptr;
}

const PhysicsWorld::Impl::Pair* PhysicsWorld::Impl::Find(const std::vector<Pair>& pairs,
                                                         const std::vector<std::uint32_t>& order, const Collider* a,
                                                         const Collider* b)
{
    // std::less gives a total order over unrelated pointers, which the plain < operator does not
    // promise.
    const std::less<const Collider*> less;
    // The 0u is a dummy value: the lambda compares the indexed pair with a and b directly. Its
    // ordering must match the one in SortOrder, or the search would miss pairs.
    const auto it = std::lower_bound(order.begin(), order.end(), 0u, [&](std::uint32_t i, std::uint32_t) {
        const Pair& p = pairs[i];
        return less(p.a, a) || (p.a == a && less(p.b, b));
    });
    if (it != order.end() && pairs[*it].a == a && pairs[*it].b == b) {
        return &pairs[*it];
    }
    return nullptr;
}

void PhysicsWorld::Impl::SortOrder(const std::vector<Pair>& pairs, std::vector<std::uint32_t>& order)
{
    order.resize(pairs.size());
    std::iota(order.begin(), order.end(), 0u);
    const std::less<const Collider*> less;
    std::sort(order.begin(), order.end(), [&](std::uint32_t i, std::uint32_t j) {
        const Pair& p = pairs[i];
        const Pair& q = pairs[j];
        if (p.a != q.a) {
            return less(p.a, q.a);
        }
        if (p.b != q.b) {
            return less(p.b, q.b);
        }
        // Ties are broken by position, so among equal pairs the earliest in the list comes first.
        return i < j;
    });
}

void PhysicsWorld::Impl::CollectTouching()
{
    fresh.clear();
    points.clear();
    const std::less<const Collider*> less;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
        const int count = m.getNumContacts();
        if (count == 0) {
            continue;
        }
        // The first contact point names the two colliders for the whole manifold.
        const btManifoldPoint& first = m.getContactPoint(0);
        Collider* a = ColliderAt(*m.getBody0(), first.m_index0, first.getPositionWorldOnA());
        Collider* b = ColliderAt(*m.getBody1(), first.m_index1, first.getPositionWorldOnB());
        // Parts of one body, or shapes held by the same carrier, must not report touching each
        // other.
        if (a == nullptr || b == nullptr || a == b || (a->body_ != nullptr && a->body_ == b->body_) ||
            (a->carrier_ != nullptr && a->carrier_ == b->carrier_)) {
            continue;
        }
        const bool trigger = a->isTrigger || b->isTrigger;
        if (trigger) {
            // A trigger needs a non-static collider on the opposite side. Bullet also keeps points
            // that are still slightly apart, so at least one must have a distance of 0 or less:
            // 0.02 and -0.01 count as overlapping, 0.02 alone does not.
            const bool fires = (a->isTrigger && !IsStaticSide(*b)) || (b->isTrigger && !IsStaticSide(*a));
            bool overlapping = false;
            for (int j = 0; j < count && !overlapping; ++j) {
                overlapping = m.getContactPoint(j).getDistance() <= 0.0f;
            }
            if (!fires || !overlapping) {
                continue;
            }
        }
        // Putting the lower address in a gives a couple the same key whichever way round Bullet
        // lists it, so it can be matched with the previous step.
        const bool swap = less(b, a);
        Pair pair{swap ? b : a, swap ? a : b, trigger, false, false, 0, 0};
        if (!trigger) {
            // A contact predicted ahead of a fast body lies on the still side's surface, where the hit will be.
            const bool still0 = m.getBody0()->isStaticOrKinematicObject();
            const bool still1 = m.getBody1()->isStaticOrKinematicObject();
            pair.firstPoint = static_cast<std::uint32_t>(points.size());
            pair.pointCount = static_cast<std::uint32_t>(count);
            for (int j = 0; j < count; ++j) {
                const btManifoldPoint& p = m.getContactPoint(j);
                // Bullet's normal points from body 1 towards body 0; ours from pair.b towards pair.a.
                const btVector3 normal = swap ? -p.m_normalWorldOnB : p.m_normalWorldOnB;
                // When both sides are still, or both can move, the point is halfway between the
                // two surfaces.
                const btVector3 at = still0 == still1 ? (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f
                                     : still0         ? p.getPositionWorldOnA()
                                                      : p.getPositionWorldOnB();
                points.push_back({FromBt(at), FromBt(normal)});
            }
        }
        fresh.push_back(pair);
    }
    // Motor hits become solid pairs with one point each. The hit's normal points towards the
    // motor, so it is turned round when the motor ends up in b.
    for (const MotorHit& hit : motorHits) {
        const bool swap = less(hit.other, hit.motor);
        Pair pair{swap ? hit.other : hit.motor, swap ? hit.motor : hit.other, false, false, true, 0, 1};
        pair.firstPoint = static_cast<std::uint32_t>(points.size());
        points.push_back({hit.point.point, swap ? -hit.point.normal : hit.point.normal});
        fresh.push_back(pair);
    }

    // One entry a pair, the first found; a compound body may bring several manifolds for one pair.
    SortOrder(fresh, freshOrder);
    for (std::size_t k = 1; k < freshOrder.size(); ++k) {
        const Pair& previous = fresh[freshOrder[k - 1]];
        Pair& current = fresh[freshOrder[k]];
        if (current.a == previous.a && current.b == previous.b) {
            current.a = nullptr;
        }
    }
    // Erasing shifts the later pairs, so the indices in freshOrder no longer fit and the order has
    // to be built again.
    std::erase_if(fresh, [](const Pair& p) { return p.a == nullptr; });
    SortOrder(fresh, freshOrder);

    events.clear();
    for (const Pair& old : touching) {
        // Only triggers report an end, and only if their enter was sent; solid contacts end
        // without an event.
        if (old.trigger && old.announced && Find(fresh, freshOrder, old.a, old.b) == nullptr) {
            events.push_back({old.a, old.b, false, true, false, false, 0, 0});
        }
    }
    for (Pair& pair : fresh) {
        // A pair known from last time inherits its announced flag and queues nothing, so a lasting
        // contact does not begin again.
        if (const Pair* old = Find(touching, touchingOrder, pair.a, pair.b)) {
            pair.announced = old->announced;
        } else {
            events.push_back({pair.a, pair.b, true, pair.trigger, pair.motorOnly, false, pair.firstPoint, pair.pointCount});
        }
    }
    // The pairs and their order must swap together, since the indices are valid only for their own
    // list. The old storage is reused by the next collection.
    touching.swap(fresh);
    touchingOrder.swap(freshOrder);
}

void PhysicsWorld::Impl::Dispatch()
{
    // Callbacks may switch colliders off; RemoveCollider marks the events it has settled as done.
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].done) {
            continue;
        }
        // Marked before any callback, so that ForgetContactsOf, when reached from inside one,
        // passes over the event being sent.
        events[i].done = true;
        const Event e = events[i];
        if (!e.a->inWorld_ || !e.b->inWorld_) {
            continue;
        }
        if (!e.begin) {
            SendTrigger(*e.a, *e.b, false);
            // Only b is tested. If a switched off during the first call, this event is already
            // done and the pair has left the touching list, so b would not hear of the exit any
            // other way.
            if (e.b->inWorld_) {
                SendTrigger(*e.b, *e.a, false);
            }
            continue;
        }
        auto* pair = const_cast<Pair*>(Find(touching, touchingOrder, e.a, e.b));
        if (pair == nullptr || pair->announced) {
            continue;
        }
        // Set before the callbacks, because ForgetContactsOf sends exits only for announced pairs.
        // Do not use the pointer after them: an erase there may move the pairs.
        pair->announced = true;
        if (e.trigger) {
            SendTrigger(*e.a, *e.b, true);
            // If either side has left the world during the first call, the exits have already gone
            // out, and an enter sent now would have no exit to follow it.
            if (e.a->inWorld_ && e.b->inWorld_) {
                SendTrigger(*e.b, *e.a, true);
            }
            continue;
        }
        const Vec3 relative = VelocityBeforeStep(*e.a) - VelocityBeforeStep(*e.b);
        // The span looks straight into the shared buffer, which the next CollectTouching refills,
        // so a receiver must copy points it wants to keep.
        const std::span<const ContactPoint> contactPoints(points.data() + e.firstPoint, e.pointCount);
        const bool motorIsA = dynamic_cast<CharacterMotor*>(e.a) != nullptr;
        // For a motorOnly event just one of the two sends can run: this one when a is a motor,
        // otherwise the next.
        if (!e.motorOnly || motorIsA) {
            SendContact(*e.a, *e.b, contactPoints, relative);
        }
        if ((!e.motorOnly || !motorIsA) && e.a->inWorld_ && e.b->inWorld_) {
            // Seen from b, both normals and velocity change sign: a relative velocity of 2 along
            // an axis for a is -2 for b.
            flipped.clear();
            for (const ContactPoint& p : contactPoints) {
                flipped.push_back({p.point, -p.normal});
            }
            SendContact(*e.b, *e.a, flipped, -relative);
        }
    }
    events.clear();
}

void PhysicsWorld::Impl::ForgetUnloaded()
{
    Sync();
    // Pairs with a collider that has left the world are dropped silently; no exit is sent for them
    // here.
    std::erase_if(touching, [](const Pair& p) { return !p.a->inWorld_ || !p.b->inWorld_; });
    SortOrder(touching, touchingOrder);
    events.clear();
    motorHits.clear();
}

void PhysicsWorld::Impl::ForgetContactsOf(Collider& collider)
{
    // Whatever it overlapped hears that it left; pending begins involving it are dropped. The list's
    // storage is kept between calls (pooled objects switch off often); a call made from inside a
    // callback below simply starts with an empty one.
    std::vector<Pair> exits = std::move(exitScratch);
    exits.clear();
    const std::size_t removed = std::erase_if(touching, [&](const Pair& p) {
        if (p.a != &collider && p.b != &collider) {
            return false;
        }
        if (p.trigger && p.announced) {
            exits.push_back(p);
        }
        return true;
    });
    if (removed > 0) {
        SortOrder(touching, touchingOrder);
    }
    for (Event& e : events) {
        if (!e.done && (e.a == &collider || e.b == &collider)) {
            e.done = true;
            // A waiting exit belongs to a pair that is no longer in the touching list, so the
            // erase above could not find it. It is taken over here and sent below.
            if (!e.begin && e.trigger) {
                exits.push_back({e.a, e.b, true, true, false, 0, 0});
            }
        }
    }
    for (const Pair& p : exits) {
        Collider& other = p.a == &collider ? *p.b : *p.a;
        // RemoveCollider has already marked the leaving collider as out of the world, yet it still
        // hears its own exits. The other side hears them only while it is in the world.
        if (other.inWorld_) {
            SendTrigger(other, collider, false);
        }
        SendTrigger(collider, other, false);
    }
    exits.clear();
    // A nested call may have left its own buffer in exitScratch, so the larger of the two is kept.
    if (exits.capacity() > exitScratch.capacity()) {
        exitScratch = std::move(exits);
    }
}

} // namespace zv
