/*
 * Reacts to what a bullet strikes, choosing by the struck object's tag: a pooled effect, damage to
 * a monster, a decal on a target or the destruction of a barrel. OnContactBegin works out the
 * struck object, point and normal once and hands them to the helpers. The bullet is then switched
 * off, not destroyed, or stays active to bounce or fly on. The effect pool and the blood are
 * optional, and damage is dealt without them.
 */
#include "combat/BulletImpact.h"

#include "combat/BloodSpatter.h"
#include "combat/BulletImpactPool.h"
#include "combat/EnemyAi.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/HitMarker.h"

#include <array>
#include <string_view>

namespace zv {

namespace {

constexpr float kMonsterPushForce = 200.0f;
constexpr float kMonsterPushRadius = 10.0f;
constexpr float kMonsterPushUpwards = 4.0f;
constexpr float kBarrelRemainsSeconds = 8.0f;
constexpr std::array<std::string_view, 4> kFlyThrough = {"HitSmoke", "Flare", "Limit", "enemy_jet"};

// Can be null, so callers check it before asking for an effect.
BulletImpactPool* Pool() { return BulletImpactPool::Instance; }

// The object that owns the struck collider's rigid body, or the collider's own object.
SceneObject& StruckObject(const Contact& contact)
{
    if (const RigidBody* body = contact.collider->AttachedRigidBody()) {
        return body->object();
    }
    return *contact.object;
}

bool FliesThrough(std::string_view tag)
{
    for (const std::string_view t : kFlyThrough) {
        if (t == tag) {
            return true;
        }
    }
    return false;
}

} // namespace

// A tag that no branch names has no effect, and the bullet stays active.
void BulletImpact::OnContactBegin(const Contact& contact)
{
    if (contact.collider == nullptr || contact.object == nullptr) {
        return;
    }
    SceneObject& struck = StruckObject(contact);
    // Without contact points, the bullet's own position and straight up stand in.
    const Vec3 point = contact.points.empty() ? transform().Position() : contact.points.front().point;
    const Vec3 normal = contact.points.empty() ? Vec3::Up() : contact.points.front().normal;
    const std::string_view tag = struck.tag;
    BulletImpactPool* pool = Pool();

    if (tag == "Border") {
        if (pool != nullptr) {
            pool->GetBulletHitGround(point, normal);
        }
        SwitchOff();
    } else if (tag == "Water") {
        if (pool != nullptr) {
            pool->GetBulletHitWater(point, normal);
        }
        SwitchOff();
    } else if (tag == "Machine") {
        if (pool != nullptr) {
            pool->GetBulletHitMetal(point, normal);
        }
        Bounce();
    } else if (FliesThrough(tag)) {
        return;
    } else if (tag == "Bounce") {
        if (pool != nullptr) {
            pool->GetBulletHitGround(point, normal);
        }
        Bounce();
    } else if (tag == "MonsterBody") {
        MonsterHit(contact, struck, point, normal, kBodyDamage, false);
        SwitchOff();
    } else if (tag == "MonsterHead") {
        MonsterHit(contact, struck, point, normal, kHeadDamage, true);
        SwitchOff();
    } else if (tag == "MonsterOffset") {
        MonsterHit(contact, struck, point, normal, kOffsetDamage, false);
        SwitchOff();
    } else if (tag == "Target") {
        PlaceDecal(decalTarget, struck, point, normal);
        SwitchOff();
    } else if (tag == "MovingTarget") {
        PlaceDecal(decalMetalTarget, struck, point, normal);
        PlayHit(struck);
        SwitchOff();
    } else if (tag == "TargetMetal") {
        PlaceDecal(decalMetalTarget, struck, point, normal);
        SwitchOff();
    } else if (tag == "OilBarrel") {
        DestroyBarrel(struck);
        SwitchOff();
    }
}

void BulletImpact::SwitchOff() { object().SetActive(false); }

// Allows one bounce: the first contact sets the flag and leaves the bullet active, the second
// switches it off and clears the flag. Machine and Bounce surfaces share the flag, so one of each
// ends the bullet too.
void BulletImpact::Bounce()
{
    if (bounced) {
        SwitchOff();
        bounced = false;
    } else {
        bounced = true;
    }
}

// The push goes to the struck object's own body, while EnemyAi is looked up on its root. Without
// an EnemyAi there, the effect, blood and push still happen, but no wound, damage or marker.
void BulletImpact::MonsterHit(const Contact& contact, SceneObject& struck, const Vec3& point, const Vec3& normal,
                              std::int32_t damage, bool headShot)
{
    if (BulletImpactPool* pool = Pool()) {
        pool->GetBulletHitEnemy(point, normal);
    }
    // Spill does nothing for a zero direction, so a contact without relative velocity uses the
    // reversed normal instead.
    const Vec3 flight = contact.relativeVelocity.LengthSquared() > 0.0f ? contact.relativeVelocity : -normal;
    if (BloodSpatter* blood = BloodSpatter::Instance) {
        blood->Spill(point, flight);
    }
    if (RigidBody* body = struck.GetComponent<RigidBody>()) {
        body->AddExplosionForce(kMonsterPushForce, point, kMonsterPushRadius, kMonsterPushUpwards);
    }
    if (EnemyAi* monster = struck.Root().GetComponent<EnemyAi>()) {
        // On the collider's own object, which may be a forearm or shin riding in the limb's body.
        monster->ShowWound(contact.object->transform(), point, BulletImpactPool::UpTo(normal));
        // Read before the damage, so the killing shot still shows a marker while shots into a dead
        // monster show none.
        const bool wasAlive = !monster->IsDead();
        monster->GetDamage(damage, headShot);
        if (wasAlive) {
            const HitMarker::Kind kind = headShot ? HitMarker::Kind::Head : HitMarker::Kind::Body;
            for (HitMarker* marker : HitMarker::Live()) {
                marker->Show(kind);
            }
        }
    }
}

// The decal becomes a child of the struck object, so it moves along with it.
void BulletImpact::PlaceDecal(const Template* decal, SceneObject& struck, const Vec3& point, const Vec3& normal)
{
    if (decal == nullptr) {
        return;
    }
    SceneObject& copy = engine().Instantiate(*decal, point, BulletImpactPool::UpTo(normal));
    copy.transform().SetParent(&struck.transform(), true);
}

// Only the object itself and its direct parent are searched for an Animator; with neither, nothing
// plays.
void BulletImpact::PlayHit(SceneObject& struck)
{
    if (Animator* own = struck.GetComponent<Animator>()) {
        own->Play("Hit");
    } else if (const Transform* parent = struck.transform().Parent()) {
        if (Animator* animator = parent->object().GetComponent<Animator>()) {
            animator->Play("Hit");
        }
    }
}

// The remains appear at the struck object's position, unrotated, and go after eight seconds. The
// barrel is destroyed from its root down, even when there are no remains to show.
void BulletImpact::DestroyBarrel(SceneObject& struck)
{
    if (oilBarrelDestroy != nullptr) {
        SceneObject& remains = engine().Instantiate(*oilBarrelDestroy, struck.transform().Position(), Quat::Identity());
        engine().Destroy(remains, kBarrelRemainsSeconds);
    }
    engine().Destroy(struck.Root());
}

} // namespace zv
