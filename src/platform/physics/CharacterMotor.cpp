/*
 * Moves a walking capsule by sweeping it through the physics world and stopping short of what it
 * meets. Each step, Move lifts a grounded capsule by the step offset, slides it sideways, then
 * either raises it or sweeps it down to look for ground. The vertical speed and the grounded flag
 * carry over between steps and choose the branch. Contacts are queued in the world as motor hits,
 * and the final position goes to the transform and the collision object together.
 */
#include "platform/physics/CharacterMotor.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/bullet/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zv {

using namespace physics;

namespace {

constexpr int kSolidGroups = kDynamic | kStatic | kKinematic | kCharacter;
// Each hit uses up one pass; motion still left after the fourth is dropped.
constexpr int kSlideIterations = 4;

// The nearest solid hit that the motion runs into; surfaces it is leaving or sliding along do not stop it.
class SweepCollector final : public btCollisionWorld::ClosestConvexResultCallback {
public:
    // The two ends must differ, since their difference is normalized; Sweep turns away shorter
    // moves first.
    SweepCollector(const btCollisionObject* self, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), self_(self), direction_((to - from).normalized())
    {
        m_collisionFilterGroup = kQuery;
        m_collisionFilterMask = kSolidGroups;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Without the self check the capsule would collide with its own shape at the start of the
        // sweep.
        return object != self_ && object->hasContactResponse() && ClosestConvexResultCallback::needsCollision(proxy);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override
    {
        const btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Walking along a floor gives a dot product of 0, so the floor is skipped. Returning the
        // current closest fraction leaves the best hit so far unchanged.
        if (normal.dot(direction_) > -1e-4f) {
            return m_closestHitFraction;
        }
        child = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }

    int child = -1;

private:
    const btCollisionObject* self_;
    btVector3 direction_;
};

} // namespace

btCollisionShape* CharacterMotor::CreateShape(const Vec3& /*scale*/) const
{
    // Object scale is ignored. The defaults, radius 0.4 and height 1.8, give a cylinder part of
    // 1.0.
    const float r = std::max(radius, 1e-3f);
    return new btCapsuleShape(r, std::max(height - 2.0f * r, 0.0f));
}

Vec3 CharacterMotor::CapsuleCenter() const { return transform().Position() + center; }

// Inverse of CapsuleCenter: takes the offset off again, then pushes the pose so later sweeps and
// queries see the new place.
void CharacterMotor::PlaceCapsule(const Vec3& capsuleCenter)
{
    transform().SetPosition(capsuleCenter - center);
    if (World() != nullptr && StandaloneObject() != nullptr) {
        PhysicsWorld::Impl::Of(*World()).PushPose(*this);
    }
}

void CharacterMotor::WorldPose(Vec3& position, Quat& rotation) const
{
    position = CapsuleCenter();
    rotation = Quat::Identity();
}

// Jumps without a sweep and forgets fall and ground state, but keeps the walking velocity.
void CharacterMotor::Teleport(const Vec3& position)
{
    verticalSpeed_ = 0.0f;
    grounded_ = false;
    velocity_ = Vec3::Zero();
    transform().SetPosition(position);
    PlaceCapsule(CapsuleCenter());
}

CharacterMotor::SweepHit CharacterMotor::Sweep(const Vec3& from, const Vec3& displacement) const
{
    SweepHit result;
    const float length = displacement.Length();
    const btCollisionObject* self = StandaloneObject();
    if (length < 1e-6f || self == nullptr) {
        return result;
    }
    const btVector3 start = ToBt(from);
    const btVector3 end = ToBt(from + displacement);
    SweepCollector collector(self, start, end);
    const btTransform a(btQuaternion::getIdentity(), start);
    const btTransform b(btQuaternion::getIdentity(), end);
    // The cast holds because CreateShape builds a capsule, which is convex.
    PhysicsWorld::Impl::Of(*World()).world.convexSweepTest(static_cast<const btConvexShape*>(self->getCollisionShape()), a, b, collector);
    if (!collector.hasHit()) {
        return result;
    }
    result.hit = true;
    // The fraction runs from 0 to 1 along the sweep: 0.25 of a 2-unit move is 0.5.
    result.distance = collector.m_closestHitFraction * length;
    result.point = FromBt(collector.m_hitPointWorld);
    result.normal = FromBt(collector.m_hitNormalWorld.normalized());
    result.collider = PhysicsWorld::Impl::ColliderOf(*collector.m_hitCollisionObject, collector.child);
    return result;
}

void CharacterMotor::NoteHit(const SweepHit& hit)
{
    if (hit.collider != nullptr && World() != nullptr) {
        PhysicsWorld::Impl::Of(*World()).motorHits.push_back({this, hit.collider, {hit.point, hit.normal}});
    }
}

// Travels to each hit, then turns the unused motion along the surface and tries again. A
// displacement with y exactly 0 is kept level throughout.
Vec3 CharacterMotor::SlideMove(Vec3 position, Vec3 displacement)
{
    const bool horizontal = displacement.y == 0.0f;
    for (int i = 0; i < kSlideIterations; ++i) {
        const float length = displacement.Length();
        if (length < 1e-5f) {
            break;
        }
        const SweepHit hit = Sweep(position, displacement);
        if (!hit.hit) {
            position += displacement;
            break;
        }
        const Vec3 direction = displacement / length;
        // The skin gap keeps the next sweep from starting in contact. A hit at 0.05 with skin 0.02
        // allows 0.03 of travel.
        const float travel = std::max(hit.distance - skinWidth, 0.0f);
        position += direction * travel;
        NoteHit(hit);
        // Walls stop walking, they do not lift: slide along the wall's upright plane.
        Vec3 normal = hit.normal;
        if (horizontal) {
            normal = Vec3{normal.x, 0.0f, normal.z}.Normalized();
            if (normal.LengthSquared() == 0.0f) {
                break;
            }
        }
        displacement = direction * (length - travel);
        // Removes only the part heading into the surface: 0.07 along x against a 45-degree wall
        // becomes 0.035 along x and 0.035 along z.
        displacement -= normal * displacement.Dot(normal);
        if (horizontal) {
            displacement.y = 0.0f;
        }
    }
    return position;
}

// The rounded bottom meets a step's edge at a slant; what counts is the surface beyond the edge.
bool CharacterMotor::Walkable(const SweepHit& hit, const Vec3& capsuleCenter, float minNormalY) const
{
    if (hit.normal.y >= minNormalY) {
        return true;
    }
    // Contacts too high to be a step edge are refused. With the defaults the limit lies 0.15 below
    // the given centre.
    if (hit.normal.y <= 0.0f || hit.point.y > capsuleCenter.y - height * 0.5f + stepOffset + radius) {
        return false;
    }
    const Vec3 outwards = Vec3{hit.point.x - capsuleCenter.x, 0.0f, hit.point.z - capsuleCenter.z}.Normalized();
    // Starts 0.02 past the edge and 0.05 above it, so the 0.1 ray ends 0.05 below the contact
    // height.
    const Vec3 probe = hit.point + outwards * 0.02f + Vec3::Up() * 0.05f;
    RaycastHit below;
    return World()->Raycast(probe, -Vec3::Up(), 0.1f, below) && below.collider != this && below.normal.y >= minNormalY;
}

void CharacterMotor::Move(float step, const Vec3& gravity)
{
    if (StandaloneObject() == nullptr || step <= 0.0f) {
        return;
    }
    const Vec3 start = CapsuleCenter();
    // A surface is walkable when its normal's y reaches this cosine, about 0.707 for 45 degrees.
    const float minGroundNormalY = std::cos(slopeLimit * std::numbers::pi_v<float> / 180.0f);
    Vec3 position = start;

    float lifted = 0.0f;
    if (grounded_ && verticalSpeed_ <= 0.0f && stepOffset > 0.0f) {
        const SweepHit up = Sweep(position, Vec3::Up() * stepOffset);
        // A low ceiling shortens the lift; the actual amount is remembered so that the downward
        // sweep can take it back.
        lifted = up.hit ? std::max(up.distance - skinWidth, 0.0f) : stepOffset;
        position.y += lifted;
    }

    position = SlideMove(position, moveVelocity_ * step);

    if (verticalSpeed_ > 0.0f) {
        grounded_ = false;
        const SweepHit up = Sweep(position, Vec3::Up() * (verticalSpeed_ * step));
        if (up.hit) {
            position.y += std::max(up.distance - skinWidth, 0.0f);
            verticalSpeed_ = 0.0f;
            NoteHit(up);
        } else {
            position.y += verticalSpeed_ * step;
            // Gravity is applied after the rise, so this step moves at the old speed; falling
            // applies it first.
            verticalSpeed_ += gravity.y * step;
        }
    } else {
        float fall = 0.0f;
        if (!grounded_) {
            verticalSpeed_ += gravity.y * step;
            fall = std::max(-verticalSpeed_ * step, 0.0f);
        }
        // On the ground with a 0.35 lift and step offset this reaches 0.70, so ground up to 0.35
        // lower is followed without a fall.
        const float down = lifted + (grounded_ ? stepOffset : 0.0f) + fall;
        const SweepHit ground = Sweep(position, Vec3::Up() * -down);
        if (ground.hit && Walkable(ground, position, minGroundNormalY)) {
            position.y -= std::max(ground.distance - skinWidth, 0.0f);
            grounded_ = true;
            verticalSpeed_ = 0.0f;
            NoteHit(ground);
        } else if (ground.hit) {
            // Too steep to stand on: come to rest against it, then slide down it. The fall goes on
            // at the speed the slide allows (never upwards), so a capsule wedged between steep faces
            // does not gather speed, and ever longer sweeps, while it stays put.
            const float fallFrom = position.y;
            const float travel = std::max(ground.distance - skinWidth, 0.0f);
            position.y -= travel;
            NoteHit(ground);
            const Vec3 rest = Vec3::Up() * -(down - travel);
            // On a face whose normal has y 0.5, one unit of remaining fall becomes 0.75 down and
            // about 0.43 outwards.
            position = SlideMove(position, rest - ground.normal * rest.Dot(ground.normal));
            verticalSpeed_ = std::max(verticalSpeed_, std::min((position.y - fallFrom) / step, 0.0f));
            grounded_ = false;
        } else if (grounded_) {
            // Walked off an edge: undo the step lift and start falling.
            position.y -= lifted;
            grounded_ = false;
            verticalSpeed_ = 0.0f;
        } else {
            // No lift happens in the air, so this is purely the fall distance.
            position.y -= down;
        }
    }

    // Measured from the distance really covered, so a blocked walk shows as slower.
    velocity_ = (position - start) / step;
    PlaceCapsule(position);
}

} // namespace zv
