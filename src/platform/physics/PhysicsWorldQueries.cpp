/*
 * Answers ray and sphere queries against the Bullet world. Each query rejects empty input, runs
 * Sync so that queued colliders and bodies take part, and then hands Bullet a collector whose
 * callbacks turn raw hits into Collider pointers through ColliderOf. Sync does not push moved
 * transforms; Step does that, so an object already in place is found where it was last pushed,
 * written or rebuilt.
 */
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/bullet/PhysicsWorldImpl.h"

#include <algorithm>

namespace zv {

using namespace physics;

namespace {

constexpr int kAllGroups = kDynamic | kStatic | kKinematic | kStaticTrigger | kCharacter | kBodyTrigger;
// Rays that start this close to a surface are taken to start inside it.
constexpr float kInsideDistance = 1e-4f;

// Finds the nearest ray hit, or every hit, ignoring triggers unless asked and surfaces the ray starts on.
class RayCollector final : public btCollisionWorld::RayResultCallback {
public:
    // A null `all` selects nearest-hit mode. `length` must be the distance between the two ends,
    // because a hit fraction is multiplied by it: 0.25 on a ray of 20 is distance 5.
    RayCollector(const btVector3& from, const btVector3& to, float length, bool hitTriggers, std::vector<RaycastHit>* all)
        : from_(from), to_(to), length_(length), hitTriggers_(hitTriggers), all_(all)
    {
        m_collisionFilterGroup = kQuery;
        m_collisionFilterMask = kAllGroups;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        if (!RayResultCallback::needsCollision(proxy)) {
            return false;
        }
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Place marks triggers as having no contact response, which is what tells them apart here.
        return hitTriggers_ || object->hasContactResponse();
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
    {
        const float distance = r.m_hitFraction * length_;
        if (distance < kInsideDistance) {
            // Returning the unchanged fraction drops the hit without shortening the ray, so
            // surfaces behind it can still be reported.
            return m_closestHitFraction;
        }
        // Bullet passes a compound's child index as m_triangleIndex; without shape info, -1 stands
        // for no child.
        const int child = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* collider = PhysicsWorld::Impl::ColliderOf(*r.m_collisionObject, child);
        if (collider == nullptr) {
            return m_closestHitFraction;
        }
        const btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit hit;
        hit.collider = collider;
        hit.transform = collider->AttachedRigidBody() != nullptr ? &collider->AttachedRigidBody()->transform()
                                                                 : &collider->transform();
        hit.point = FromBt(from_.lerp(to_, r.m_hitFraction));
        hit.normal = FromBt(normal.normalized());
        hit.distance = distance;
        if (all_ != nullptr) {
            // Leaving the closest fraction alone keeps the ray at full length, so farther hits are
            // reported too.
            all_->push_back(hit);
            return m_closestHitFraction;
        }
        best = hit;
        found = true;
        m_collisionObject = r.m_collisionObject;
        // Shortening the ray makes Bullet pass over anything farther, so the last hit stored is
        // the nearest.
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }

    RaycastHit best;
    bool found = false;

private:
    btVector3 from_;
    btVector3 to_;
    float length_;
    bool hitTriggers_;
    std::vector<RaycastHit>* all_;
};

class OverlapCollector final : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCollector(const btCollisionObject& query, std::vector<Collider*>& out) : query_(query), out_(out)
    {
        m_collisionFilterGroup = kQuery;
        m_collisionFilterMask = kAllGroups;
    }

    btScalar addSingleResult(btManifoldPoint& /*cp*/, const btCollisionObjectWrapper* w0, int /*part0*/, int index0,
                             const btCollisionObjectWrapper* w1, int /*part1*/, int index1) override
    {
        // The query object may arrive on either side of the pair; the collider and its child index
        // come from the other side.
        const bool firstIsQuery = w0->getCollisionObject() == &query_;
        const btCollisionObject* other = firstIsQuery ? w1->getCollisionObject() : w0->getCollisionObject();
        Collider* collider = PhysicsWorld::Impl::ColliderOf(*other, firstIsQuery ? index1 : index0);
        // One collider can yield several contact points but is listed once.
        if (collider != nullptr && std::find(out_.begin(), out_.end(), collider) == out_.end()) {
            out_.push_back(collider);
        }
        return 0.0f;
    }

private:
    const btCollisionObject& query_;
    std::vector<Collider*>& out_;
};

} // namespace

bool PhysicsWorld::Impl::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& out, bool hitTriggers)
{
    const Vec3 unit = direction.Normalized();
    // A direction without length or a range of zero or less finds nothing and leaves `out`
    // untouched.
    if (unit.LengthSquared() == 0.0f || maxDistance <= 0.0f) {
        return false;
    }
    Sync();
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + unit * maxDistance);
    RayCollector collector(from, to, maxDistance, hitTriggers, nullptr);
    world.rayTest(from, to, collector);
    if (collector.found) {
        out = collector.best;
    }
    return collector.found;
}

std::size_t PhysicsWorld::Impl::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                     std::vector<RaycastHit>& out, bool hitTriggers)
{
    out.clear();
    const Vec3 unit = direction.Normalized();
    if (unit.LengthSquared() == 0.0f || maxDistance <= 0.0f) {
        return 0;
    }
    Sync();
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + unit * maxDistance);
    RayCollector collector(from, to, maxDistance, hitTriggers, &out);
    world.rayTest(from, to, collector);
    // Bullet does not report hits in order of distance. A body made of several parts can appear
    // more than once.
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out.size();
}

std::size_t PhysicsWorld::Impl::OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out)
{
    out.clear();
    if (radius <= 0.0f) {
        return 0;
    }
    Sync();
    // The shape and object are reused between calls, so radius and pose are both set each time.
    // Triggers are reported too, as the collector filters by group alone.
    overlapShape.setUnscaledRadius(radius);
    overlapObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCollector collector(overlapObject, out);
    world.contactTest(&overlapObject, collector);
    return out.size();
}

} // namespace zv
