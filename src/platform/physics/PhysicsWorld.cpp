#include "platform/physics/PhysicsWorld.h"

#include "platform/core/EraseNewest.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/CharacterMotor.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PartsCompound.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/RigidBody.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <span>

namespace zv {

using namespace physics;

namespace {

constexpr int kAllGroups = kDynamic | kStatic | kKinematic | kStaticTrigger | kCharacter | kBodyTrigger;
// Rays that start this close to a surface are taken to start inside it.
constexpr float kInsideDistance = 1e-4f;


// Bullet damping is the fraction lost per second as a power; drag is a linear loss per step.
float DampingFromDrag(float drag, float step)
{
    if (drag <= 0.0f || step <= 0.0f) {
        return 0.0f;
    }
    const float keep = 1.0f - drag * step;
    return keep <= 0.0f ? 1.0f : std::clamp(1.0f - std::pow(keep, 1.0f / step), 0.0f, 1.0f);
}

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

bool IsStaticSide(const Collider& c) { return c.AttachedRigidBody() == nullptr && dynamic_cast<const CharacterMotor*>(&c) == nullptr; }

} // namespace

Vec3 PhysicsWorld::Impl::VelocityBeforeStep(const Collider& c)
{
    if (const RigidBody* body = c.AttachedRigidBody()) {
        return c.carrier_ != nullptr ? c.carrier_->preStepVelocity_ : body->preStepVelocity_;
    }
    if (const auto* motor = dynamic_cast<const CharacterMotor*>(&c)) {
        return motor->Velocity();
    }
    return Vec3::Zero();
}

namespace {

template <class F>
void ForEachReceiver(const Collider& self, F&& f)
{
    self.object().ForEachLiveComponent(f);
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

// Finds the nearest ray hit, or every hit, ignoring triggers unless asked and surfaces the ray starts on.
class RayCollector final : public btCollisionWorld::RayResultCallback {
public:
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
        return hitTriggers_ || object->hasContactResponse();
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
    {
        const float distance = r.m_hitFraction * length_;
        if (distance < kInsideDistance) {
            return m_closestHitFraction;
        }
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
            all_->push_back(hit);
            return m_closestHitFraction;
        }
        best = hit;
        found = true;
        m_collisionObject = r.m_collisionObject;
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
        const bool firstIsQuery = w0->getCollisionObject() == &query_;
        const btCollisionObject* other = firstIsQuery ? w1->getCollisionObject() : w0->getCollisionObject();
        Collider* collider = PhysicsWorld::Impl::ColliderOf(*other, firstIsQuery ? index1 : index0);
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

namespace {

// How far `point` lies outside a convex child shape placed at `pose`: exact for spheres and
// capsules, by the bounding box for the rest.
float DistanceOutside(const btCollisionShape& shape, const btTransform& pose, const btVector3& point)
{
    switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
        return point.distance(pose.getOrigin()) - static_cast<const btSphereShape&>(shape).getRadius();
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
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
        btVector3 inside = point;
        inside.setMax(min);
        inside.setMin(max);
        return point.distance(inside);
    }
    }
}

} // namespace

Collider* PhysicsWorld::Impl::ColliderAt(const btCollisionObject& object, int childIndex, const btVector3& point)
{
    if (childIndex >= 0 || object.getUserIndex() != kUserBody) {
        return ColliderOf(object, childIndex);
    }
    // A contact Bullet predicted ahead of a fast body names no child: take the part it lies on.
    const auto* body = static_cast<const RigidBody*>(object.getUserPointer());
    const btCompoundShape& compound = *body->compound_;
    if (object.getCollisionShape() != &compound || body->parts_.size() < 2) {
        return ColliderOf(object, 0);
    }
    int nearest = 0;
    float best = 0.0f;
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        const float d =
            DistanceOutside(*compound.getChildShape(i), object.getWorldTransform() * compound.getChildTransform(i), point);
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
        const bool valid = childIndex >= 0 && static_cast<std::size_t>(childIndex) < body->parts_.size();
        return body->parts_[valid ? static_cast<std::size_t>(childIndex) : 0];
    }
    return nullptr;
}

const PhysicsWorld::Impl::Pair* PhysicsWorld::Impl::Find(const std::vector<Pair>& pairs,
                                                         const std::vector<std::uint32_t>& order, const Collider* a,
                                                         const Collider* b)
{
    const std::less<const Collider*> less;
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
        return i < j;
    });
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>())
{
    impl_->world.setGravity(ToBt(gravity_));
    // A walking monster's box stretched ahead of it stays valid for several steps, so the broadphase
    // refits and re-tests it far less often.
    impl_->broadphase.setVelocityPrediction(0.5f);
    impl_->overlapObject.setCollisionShape(&impl_->overlapShape);
    for (auto* v : {&impl_->touching, &impl_->fresh}) {
        v->reserve(256);
    }
    impl_->touchingOrder.reserve(256);
    impl_->freshOrder.reserve(256);
    impl_->events.reserve(128);
    impl_->points.reserve(1024);
    impl_->flipped.reserve(64);
    impl_->motorHits.reserve(16);
}

PhysicsWorld::~PhysicsWorld()
{
    Impl& w = *impl_;
    // Components that outlive the world forget it rather than dangle.
    while (!w.colliders.empty()) {
        Collider& c = *w.colliders.back();
        RemoveCollider(c);
        c.world_ = nullptr;
    }
    while (!w.bodies.empty()) {
        RigidBody& b = *w.bodies.back();
        RemoveBody(b);
        b.world_ = nullptr;
    }
}

int PhysicsWorld::CollisionObjectCount()
{
    Sync();
    return impl_->world.getNumCollisionObjects();
}

// --- membership -------------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& collider)
{
    if (collider.inWorld_) {
        return;
    }
    collider.inWorld_ = true;
    impl_->colliders.push_back(&collider);
    if (auto* motor = dynamic_cast<CharacterMotor*>(&collider)) {
        impl_->motors.push_back(motor);
    }
    QueuePlace(collider);
}

void PhysicsWorld::QueuePlace(Collider& collider)
{
    if (!collider.placeQueued_) {
        collider.placeQueued_ = true;
        impl_->placeQueue.push_back(&collider);
    }
}

void PhysicsWorld::QueueRebuild(RigidBody& body)
{
    if (!body.rebuildQueued_) {
        body.rebuildQueued_ = true;
        impl_->rebuildQueue.push_back(&body);
    }
}

namespace {

// The nearest live rigid body at or above `from`.
RigidBody* NearestBody(const Transform* from)
{
    for (const Transform* t = from; t != nullptr; t = t->Parent()) {
        for (const auto& component : t->object().Components()) {
            auto* body = dynamic_cast<RigidBody*>(component.get());
            if (body != nullptr && body->IsActiveAndEnabled() && !body->IsDestroyed()) {
                return body;
            }
        }
    }
    return nullptr;
}

RigidBody* OwnerBody(const Collider& collider) { return NearestBody(&collider.transform()); }

// The collider's pose in the space of `body`, from the local transforms between them, so that it
// stays exactly the same while nothing between them moves, however the body itself moves.
btTransform PoseInBody(const Collider& c, const Transform& body)
{
    Vec3 position = c.center;
    Quat rotation = Quat::Identity();
    for (const Transform* t = &c.transform(); t != nullptr && t != &body; t = t->Parent()) {
        position = t->LocalPosition() + t->LocalRotation() * position.Scaled(t->LocalScale());
        rotation = t->LocalRotation() * rotation;
    }
    return ToBt(position.Scaled(body.LossyScale()), rotation);
}

} // namespace

void PhysicsWorld::RemoveCollider(Collider& collider)
{
    if (!collider.inWorld_) {
        return;
    }
    Impl& w = *impl_;
    collider.inWorld_ = false;
    EraseNewest(w.colliders, &collider);
    std::erase(w.motors, &collider);
    if (collider.placeQueued_) {
        collider.placeQueued_ = false;
        std::erase(w.placeQueue, &collider);
    }
    Unplace(collider);

    // Whatever it overlapped hears that it left; pending begins involving it are dropped. The list's
    // storage is kept between calls (pooled objects switch off often); a call made from inside a
    // callback below simply starts with an empty one.
    std::vector<Impl::Pair> exits = std::move(w.exitScratch);
    exits.clear();
    const std::size_t removed = std::erase_if(w.touching, [&](const Impl::Pair& p) {
        if (p.a != &collider && p.b != &collider) {
            return false;
        }
        if (p.trigger && p.announced) {
            exits.push_back(p);
        }
        return true;
    });
    if (removed > 0) {
        Impl::SortOrder(w.touching, w.touchingOrder);
    }
    for (Impl::Event& e : w.events) {
        if (!e.done && (e.a == &collider || e.b == &collider)) {
            e.done = true;
            if (!e.begin && e.trigger) {
                exits.push_back({e.a, e.b, true, true, false, 0, 0});
            }
        }
    }
    for (const Impl::Pair& p : exits) {
        Collider& other = p.a == &collider ? *p.b : *p.a;
        if (other.inWorld_) {
            SendTrigger(other, collider, false);
        }
        SendTrigger(collider, other, false);
    }
    exits.clear();
    if (exits.capacity() > w.exitScratch.capacity()) {
        w.exitScratch = std::move(exits);
    }
}

void PhysicsWorld::AddBody(RigidBody& body)
{
    if (body.inWorld_) {
        return;
    }
    body.inWorld_ = true;
    impl_->bodies.push_back(&body);
    QueueRebuild(body);
    // Colliders already placed below it (static, or parts of an outer body) move into it.
    impl_->gatherScratch.clear();
    body.object().GetComponentsInChildren(impl_->gatherScratch);
    for (Collider* c : impl_->gatherScratch) {
        if (c->inWorld_) {
            QueuePlace(*c);
        }
    }
}

void PhysicsWorld::RemoveBody(RigidBody& body)
{
    if (!body.inWorld_) {
        return;
    }
    Impl& w = *impl_;
    body.inWorld_ = false;
    EraseNewest(w.bodies, &body);
    if (body.rebuildQueued_) {
        body.rebuildQueued_ = false;
        std::erase(w.rebuildQueue, &body);
    }
    DetachParts(body);
    // Most bodies (bullets switching off) own no standalone collider and carry no rider, and
    // these searches cover every collider and body of the level.
    for (std::size_t i = 0; body.standaloneOwned_ > 0 && i < w.colliders.size(); ++i) {
        Collider& c = *w.colliders[i];
        if (c.body_ == &body) {
            Unplace(c);
            QueuePlace(c);
        }
    }
    SetHost(body, nullptr);
    for (std::size_t i = 0; body.riders_ > 0 && i < w.bodies.size(); ++i) {
        RigidBody& rider = *w.bodies[i];
        if (rider.host_ == &body) {
            SetHost(rider, nullptr);
            QueueRebuild(rider);
        }
    }
}

void PhysicsWorld::SetHost(RigidBody& rider, RigidBody* host)
{
    if (rider.host_ != nullptr) {
        --rider.host_->riders_;
    }
    rider.host_ = host;
    if (host != nullptr) {
        ++host->riders_;
    }
}

void PhysicsWorld::SetStandaloneOwner(Collider& c, RigidBody* owner)
{
    if (c.standalone_ != nullptr && c.body_ != nullptr) {
        --c.body_->standaloneOwned_;
    }
    c.body_ = owner;
    if (c.standalone_ != nullptr && owner != nullptr) {
        ++owner->standaloneOwned_;
    }
}

void PhysicsWorld::DetachParts(RigidBody& body)
{
    Impl& w = *impl_;
    if (body.added_) {
        w.world.removeRigidBody(body.body_.get());
        body.added_ = false;
    }
    while (body.compound_->getNumChildShapes() > 0) {
        body.compound_->removeChildShapeByIndex(body.compound_->getNumChildShapes() - 1);
    }
    for (Collider* c : body.parts_) {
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

void PhysicsWorld::Unplace(Collider& c)
{
    Impl& w = *impl_;
    if (c.standalone_ != nullptr) {
        SetStandaloneOwner(c, nullptr);
        w.world.removeCollisionObject(c.standalone_);
        delete c.standalone_;
        c.standalone_ = nullptr;
    } else if (c.inCompound_ && c.carrier_ != nullptr) {
        RigidBody& body = *c.carrier_;
        const auto it = std::find(body.parts_.begin(), body.parts_.end(), &c);
        if (it != body.parts_.end()) {
            const auto index = static_cast<int>(it - body.parts_.begin());
            if (body.added_) {
                // It may be colliding through this very shape; it comes back with the rest at the rebuild.
                w.world.removeRigidBody(body.body_.get());
                body.added_ = false;
            }
            body.compound_->removeChildShapeByIndex(index);
            *it = body.parts_.back();  // mirrors the compound's swap with its last child
            body.parts_.pop_back();
        }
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

void PhysicsWorld::ColliderShapeChanged(Collider& c)
{
    if (!c.placed_ || c.shape_ == nullptr) {
        return;
    }
    Impl& w = *impl_;
    if (!c.ResizeShape(*c.shape_, AbsScale(c.transform().LossyScale()))) {
        Unplace(c);
        QueuePlace(c);
        return;
    }
    if (c.standalone_ != nullptr) {
        w.world.updateSingleAabb(c.standalone_);
    } else if (c.inCompound_ && c.carrier_ != nullptr) {
        RigidBody& body = *c.carrier_;
        const auto it = std::find(body.parts_.begin(), body.parts_.end(), &c);
        const auto index = static_cast<int>(it - body.parts_.begin());
        body.compound_->updateChildTransform(index, body.compound_->getChildTransform(index), true);
        if (body.added_) {
            w.world.updateSingleAabb(body.body_.get());
        }
    }
}

// --- placement --------------------------------------------------------------------------------

void PhysicsWorld::Sync()
{
    Impl& w = *impl_;
    while (!w.placeQueue.empty() || !w.rebuildQueue.empty()) {
        w.placeScratch.swap(w.placeQueue);
        for (Collider* c : w.placeScratch) {
            c->placeQueued_ = false;
            if (c->inWorld_) {
                Place(*c);
            }
        }
        w.placeScratch.clear();
        w.rebuildScratch.swap(w.rebuildQueue);
        for (RigidBody* b : w.rebuildScratch) {
            b->rebuildQueued_ = false;
            if (b->inWorld_) {
                Rebuild(*b);
            }
        }
        w.rebuildScratch.clear();
    }
}

void PhysicsWorld::Place(Collider& c)
{
    RigidBody* owner = c.JoinsRigidBody() ? OwnerBody(c) : nullptr;
    if (owner != nullptr && !owner->inWorld_) {
        owner = nullptr;
    }
    RigidBody* carrier = owner != nullptr && !c.isTrigger ? &CarrierOf(*owner) : nullptr;
    if (c.placed_) {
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

    Impl& w = *impl_;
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
        if (c.charactersOnly) {
            mask = kCharacter | kQuery;
        }
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    }
    object->setCollisionFlags(flags);
    if (group != kStatic) {
        object->setActivationState(DISABLE_DEACTIVATION);
    }
    c.WorldPose(c.pushedPosition_, c.pushedRotation_);
    object->setWorldTransform(ToBt(c.pushedPosition_, c.pushedRotation_));
    object->setInterpolationWorldTransform(object->getWorldTransform());
    w.world.addCollisionObject(object, group, mask);
    c.standalone_ = object;
    SetStandaloneOwner(c, owner);
    c.placed_ = true;
}

RigidBody* PhysicsWorld::HostOf(const RigidBody& body) const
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

RigidBody& PhysicsWorld::CarrierOf(RigidBody& owner) const
{
    RigidBody* host = HostOf(owner);
    return host != nullptr ? *host : owner;
}

void PhysicsWorld::JoinRider(RigidBody& rider, RigidBody& host)
{
    if (rider.added_ || !rider.parts_.empty()) {
        DetachParts(rider);
    }
    SetHost(rider, &host);
    rider.appliedKinematic_ = rider.isKinematic;
}

void PhysicsWorld::Rebuild(RigidBody& body)
{
    Impl& w = *impl_;
    if (RigidBody* host = HostOf(body)) {
        JoinRider(body, *host);
        QueueRebuild(*host);  // the host's rebuild gathers its colliders
        return;
    }
    btRigidBody& b = *body.body_;
    // Leaving the body it rode in, it keeps moving as that body did.
    const btRigidBody& moving = body.host_ != nullptr ? *body.host_->body_ : b;
    const btVector3 velocity = moving.getLinearVelocity();
    const btVector3 spin = moving.getAngularVelocity();
    SetHost(body, nullptr);
    body.appliedKinematic_ = body.isKinematic;
    DetachParts(body);

    const Transform& bodyTransform = body.transform();
    const Vec3 bodyPosition = bodyTransform.Position();
    const Quat bodyRotation = bodyTransform.Rotation();
    w.gatherScratch.clear();
    body.object().GetComponentsInChildren(w.gatherScratch);
    for (Collider* c : w.gatherScratch) {
        if (!c->inWorld_ || !c->JoinsRigidBody()) {
            continue;
        }
        RigidBody* owner = OwnerBody(*c);
        if (owner == nullptr || (owner != &body && HostOf(*owner) != &body)) {
            continue;
        }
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
    w.world.addRigidBody(&b, body.isKinematic ? kKinematic : kDynamic, body.isKinematic ? kKinematicMask : kDynamicMask);
    b.setGravity(body.useGravity && !body.isKinematic ? ToBt(gravity_) : btVector3(0, 0, 0));
    body.added_ = true;
}

void PhysicsWorld::ApplyMass(RigidBody& body)
{
    btRigidBody& b = *body.body_;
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

void PhysicsWorld::ApplyContinuous(RigidBody& body)
{
    btRigidBody& b = *body.body_;
    if (!body.continuous_ || body.parts_.empty()) {
        b.setCcdMotionThreshold(0.0f);
        b.setCcdSweptSphereRadius(0.0f);
        return;
    }
    float radius = InnerRadius(*body.parts_.front()->shape_);
    for (const Collider* c : body.parts_) {
        radius = std::min(radius, InnerRadius(*c->shape_));
    }
    b.setCcdMotionThreshold(radius);
    b.setCcdSweptSphereRadius(radius * 0.9f);
}

// --- the step ---------------------------------------------------------------------------------

void PhysicsWorld::ApplyBodySettings(float step)
{
    for (RigidBody* body : impl_->bodies) {
        if (!body->added_ && body->host_ == nullptr) {
            continue;
        }
        if (body->isKinematic != body->appliedKinematic_) {
            QueueRebuild(*body);
            continue;
        }
        if (body->isKinematic) {
            continue;
        }
        btRigidBody& b = *body->body_;
        if (body->mass != body->appliedMass_) {
            ApplyMass(*body);
        }
        b.setGravity(body->useGravity ? ToBt(gravity_) : btVector3(0, 0, 0));
        if (body->drag != body->appliedDrag_ || body->angularDrag != body->appliedAngularDrag_) {
            b.setDamping(DampingFromDrag(body->drag, step), DampingFromDrag(body->angularDrag, step));
            body->appliedDrag_ = body->drag;
            body->appliedAngularDrag_ = body->angularDrag;
        }
    }
}

void PhysicsWorld::PushPose(Collider& c)
{
    Vec3 position;
    Quat rotation;
    c.WorldPose(position, rotation);
    if (position == c.pushedPosition_ && rotation == c.pushedRotation_) {
        return;
    }
    c.pushedPosition_ = position;
    c.pushedRotation_ = rotation;
    c.standalone_->setWorldTransform(ToBt(position, rotation));
    impl_->world.updateSingleAabb(c.standalone_);
}

void PhysicsWorld::PushPoses()
{
    Impl& w = *impl_;
    for (Collider* c : w.colliders) {
        if (c->standalone_ != nullptr) {
            PushPose(*c);
        }
    }
    for (RigidBody* body : w.bodies) {
        if (!body->added_) {
            continue;
        }
        const Transform& t = body->transform();
        const Vec3 position = t.Position();
        const Quat rotation = t.Rotation();
        const bool reshaped = body->isKinematic && FollowParts(*body);
        if (position == body->writtenPosition_ && rotation == body->writtenRotation_) {
            if (reshaped) {
                w.world.updateSingleAabb(body->body_.get());
            }
            continue;
        }
        btRigidBody& b = *body->body_;
        b.setWorldTransform(ToBt(position, rotation));
        if (!body->isKinematic) {
            // Moved by hand: a teleport, not a velocity.
            b.setInterpolationWorldTransform(b.getWorldTransform());
            b.activate(true);
        }
        w.world.updateSingleAabb(&b);
        body->writtenPosition_ = position;
        body->writtenRotation_ = rotation;
    }
}

// Animated parts of a kinematic body: the compound's children are moved to where their objects now are.
bool PhysicsWorld::FollowParts(RigidBody& body)
{
    PartsCompound& compound = *body.compound_;
    if (body.body_->getCollisionShape() != &compound) {
        return false;  // a lone centred part is the body's own shape
    }
    const Transform& t = body.transform();
    bool moved = false;
    for (std::size_t i = 0; i < body.parts_.size(); ++i) {
        moved = compound.MoveChild(static_cast<int>(i), PoseInBody(*body.parts_[i], t)) || moved;
    }
    if (moved) {
        compound.recalculateLocalAabb();
    }
    return moved;
}

void PhysicsWorld::WriteBack()
{
    for (RigidBody* body : impl_->bodies) {
        if (!body->added_ || body->isKinematic || !body->body_->isActive()) {
            continue;
        }
        const btTransform& pose = body->body_->getWorldTransform();
        Transform& t = body->transform();
        t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        body->writtenPosition_ = t.Position();
        body->writtenRotation_ = t.Rotation();
    }
}

void PhysicsWorld::PhysicsStep(float step)
{
    Impl& w = *impl_;
    ApplyBodySettings(step);
    Sync();
    PushPoses();
    w.motorHits.clear();
    for (std::size_t i = 0; i < w.motors.size(); ++i) {
        w.motors[i]->Move(step, gravity_);
    }
    for (RigidBody* body : w.bodies) {
        body->preStepVelocity_ = body->added_ ? FromBt(body->body_->getLinearVelocity()) : Vec3::Zero();
    }
    w.world.stepSimulation(step, 0);
    WriteBack();
    CollectTouching();
    Dispatch();
}

void PhysicsWorld::CollectTouching()
{
    Impl& w = *impl_;
    w.fresh.clear();
    w.points.clear();
    const std::less<const Collider*> less;
    const int manifolds = w.dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold& m = *w.dispatcher.getManifoldByIndexInternal(i);
        const int count = m.getNumContacts();
        if (count == 0) {
            continue;
        }
        const btManifoldPoint& first = m.getContactPoint(0);
        Collider* a = Impl::ColliderAt(*m.getBody0(), first.m_index0, first.getPositionWorldOnA());
        Collider* b = Impl::ColliderAt(*m.getBody1(), first.m_index1, first.getPositionWorldOnB());
        if (a == nullptr || b == nullptr || a == b || (a->body_ != nullptr && a->body_ == b->body_) ||
            (a->carrier_ != nullptr && a->carrier_ == b->carrier_)) {
            continue;
        }
        const bool trigger = a->isTrigger || b->isTrigger;
        if (trigger) {
            const bool fires = (a->isTrigger && !IsStaticSide(*b)) || (b->isTrigger && !IsStaticSide(*a));
            bool overlapping = false;
            for (int j = 0; j < count && !overlapping; ++j) {
                overlapping = m.getContactPoint(j).getDistance() <= 0.0f;
            }
            if (!fires || !overlapping) {
                continue;
            }
        }
        const bool swap = less(b, a);
        Impl::Pair pair{swap ? b : a, swap ? a : b, trigger, false, false, 0, 0};
        if (!trigger) {
            // A contact predicted ahead of a fast body lies on the still side's surface, where the hit will be.
            const bool still0 = m.getBody0()->isStaticOrKinematicObject();
            const bool still1 = m.getBody1()->isStaticOrKinematicObject();
            pair.firstPoint = static_cast<std::uint32_t>(w.points.size());
            pair.pointCount = static_cast<std::uint32_t>(count);
            for (int j = 0; j < count; ++j) {
                const btManifoldPoint& p = m.getContactPoint(j);
                // Bullet's normal points from body 1 towards body 0; ours from pair.b towards pair.a.
                const btVector3 normal = swap ? -p.m_normalWorldOnB : p.m_normalWorldOnB;
                const btVector3 at = still0 == still1 ? (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f
                                     : still0         ? p.getPositionWorldOnA()
                                                      : p.getPositionWorldOnB();
                w.points.push_back({FromBt(at), FromBt(normal)});
            }
        }
        w.fresh.push_back(pair);
    }
    for (const Impl::MotorHit& hit : w.motorHits) {
        const bool swap = less(hit.other, hit.motor);
        Impl::Pair pair{swap ? hit.other : hit.motor, swap ? hit.motor : hit.other, false, false, true, 0, 1};
        pair.firstPoint = static_cast<std::uint32_t>(w.points.size());
        w.points.push_back({hit.point.point, swap ? -hit.point.normal : hit.point.normal});
        w.fresh.push_back(pair);
    }

    // One entry a pair, the first found; a compound body may bring several manifolds for one pair.
    Impl::SortOrder(w.fresh, w.freshOrder);
    for (std::size_t k = 1; k < w.freshOrder.size(); ++k) {
        const Impl::Pair& previous = w.fresh[w.freshOrder[k - 1]];
        Impl::Pair& current = w.fresh[w.freshOrder[k]];
        if (current.a == previous.a && current.b == previous.b) {
            current.a = nullptr;
        }
    }
    std::erase_if(w.fresh, [](const Impl::Pair& p) { return p.a == nullptr; });
    Impl::SortOrder(w.fresh, w.freshOrder);

    w.events.clear();
    for (const Impl::Pair& old : w.touching) {
        if (old.trigger && old.announced && Impl::Find(w.fresh, w.freshOrder, old.a, old.b) == nullptr) {
            w.events.push_back({old.a, old.b, false, true, false, false, 0, 0});
        }
    }
    for (Impl::Pair& pair : w.fresh) {
        if (const Impl::Pair* old = Impl::Find(w.touching, w.touchingOrder, pair.a, pair.b)) {
            pair.announced = old->announced;
        } else {
            w.events.push_back({pair.a, pair.b, true, pair.trigger, pair.motorOnly, false, pair.firstPoint, pair.pointCount});
        }
    }
    w.touching.swap(w.fresh);
    w.touchingOrder.swap(w.freshOrder);
}

void PhysicsWorld::Dispatch()
{
    Impl& w = *impl_;
    // Callbacks may switch colliders off; RemoveCollider marks the events it has settled as done.
    for (std::size_t i = 0; i < w.events.size(); ++i) {
        if (w.events[i].done) {
            continue;
        }
        w.events[i].done = true;
        const Impl::Event e = w.events[i];
        if (!e.a->inWorld_ || !e.b->inWorld_) {
            continue;
        }
        if (!e.begin) {
            SendTrigger(*e.a, *e.b, false);
            if (e.b->inWorld_) {
                SendTrigger(*e.b, *e.a, false);
            }
            continue;
        }
        auto* pair = const_cast<Impl::Pair*>(Impl::Find(w.touching, w.touchingOrder, e.a, e.b));
        if (pair == nullptr || pair->announced) {
            continue;
        }
        pair->announced = true;
        if (e.trigger) {
            SendTrigger(*e.a, *e.b, true);
            if (e.a->inWorld_ && e.b->inWorld_) {
                SendTrigger(*e.b, *e.a, true);
            }
            continue;
        }
        const Vec3 relative = Impl::VelocityBeforeStep(*e.a) - Impl::VelocityBeforeStep(*e.b);
        const std::span<const ContactPoint> points(w.points.data() + e.firstPoint, e.pointCount);
        const bool motorIsA = dynamic_cast<CharacterMotor*>(e.a) != nullptr;
        if (!e.motorOnly || motorIsA) {
            SendContact(*e.a, *e.b, points, relative);
        }
        if ((!e.motorOnly || !motorIsA) && e.a->inWorld_ && e.b->inWorld_) {
            w.flipped.clear();
            for (const ContactPoint& p : points) {
                w.flipped.push_back({p.point, -p.normal});
            }
            SendContact(*e.b, *e.a, w.flipped, -relative);
        }
    }
    w.events.clear();
}

void PhysicsWorld::SceneUnloaded()
{
    Impl& w = *impl_;
    Sync();
    std::erase_if(w.touching, [](const Impl::Pair& p) { return !p.a->inWorld_ || !p.b->inWorld_; });
    Impl::SortOrder(w.touching, w.touchingOrder);
    w.events.clear();
    w.motorHits.clear();
}

// --- queries ----------------------------------------------------------------------------------

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& out, bool hitTriggers)
{
    const Vec3 unit = direction.Normalized();
    if (unit.LengthSquared() == 0.0f || maxDistance <= 0.0f) {
        return false;
    }
    Sync();
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + unit * maxDistance);
    RayCollector collector(from, to, maxDistance, hitTriggers, nullptr);
    impl_->world.rayTest(from, to, collector);
    if (collector.found) {
        out = collector.best;
    }
    return collector.found;
}

std::size_t PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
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
    impl_->world.rayTest(from, to, collector);
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out.size();
}

std::size_t PhysicsWorld::OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out)
{
    out.clear();
    if (radius <= 0.0f) {
        return 0;
    }
    Sync();
    Impl& w = *impl_;
    w.overlapShape.setUnscaledRadius(radius);
    w.overlapObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCollector collector(w.overlapObject, out);
    w.world.contactTest(&w.overlapObject, collector);
    return out.size();
}

} // namespace zv
