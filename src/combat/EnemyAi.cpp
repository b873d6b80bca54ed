/*
 * Drives a monster from wandering through the chase to its death. OnStart gathers the agent, the
 * bodies and the animation indices; each physics step then measures the distance to the player and
 * chooses between striking, running, standing still and a new place to wander to. The step and
 * GetDamage both switch `attackMode` on, and within this class only SetNormal switches it off.
 * Once health is down to zero, the step and GetDamage both return at once, so later hits do not
 * repeat Die.
 */
#include "combat/EnemyAi.h"

#include "level/InteractionController.h"
#include "level/UIManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Engine.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/LiveList.h"

namespace zv {

namespace {

constexpr float kStartWanderRadius = 20.0f;
constexpr float kWanderRadius = 40.0f;
constexpr int kFirstAreaMask = 1;
constexpr float kExplosionForce = 100.0f;
constexpr float kExplosionRadius = 6.0f;
constexpr float kExplosionUpwards = 1.0f;
constexpr std::string_view kHeadShotMessage = "HEADSHOT";

} // namespace

const std::vector<EnemyAi*>& EnemyAi::Live() { return LiveList<EnemyAi>::Items(); }

void EnemyAi::OnEnable() { LiveList<EnemyAi>::Add(*this); }

void EnemyAi::OnDisable() { LiveList<EnemyAi>::Remove(*this); }

void EnemyAi::OnStart()
{
    agent = object().GetComponent<NavAgent>();
    navigation_ = engine().FindSystem<NavigationSystem>();
    object().GetComponentsInChildren(bodies_, true);
    // Without an animator or controller the indices stay at -1, which SetTrigger and Die skip.
    if (animator != nullptr && animator->controller) {
        runTrigger_ = animator->controller->TriggerIndex("Run");
        attackTrigger_ = animator->controller->TriggerIndex("Attack");
        hitTrigger_ = animator->controller->TriggerIndex("Hit");
        deathState_ = animator->controller->StateIndex("Death");
    }
    if (agent != nullptr) {
        agent->SetDestination(RandomNavmeshLocation(kStartWanderRadius));
    }
    // While alive the animation poses every body part, so they stay kinematic; a ragdoll hands
    // them to physics when it dies.
    if (ragdoll) {
        SetKinematic(false);
    }
}

void EnemyAi::OnPhysicsStep()
{
    if (health <= 0 || agent == nullptr) {
        return;
    }
    const InteractionController* player = InteractionController::Instance;
    if (player == nullptr) {
        return;
    }
    const Vec3 playerPosition = player->playerPosition;
    const bool inDangerZone = player->inDangerZone;
    const float distance = Vec3::Distance(transform().Position(), playerPosition);

    if (attackMode && inDangerZone) {
        if (distance <= killRange) {
            SetTrigger(attackTrigger_);
        } else {
            agent->SetDrivesTransform(true);
            SetTrigger(runTrigger_);
        }
    }
    // A chase starts by sight only inside a danger zone and between the two ranges. With the
    // defaults of 3 and 10, a player 8 units away starts it, while one at 12 or at exactly 3 does
    // not.
    if (!attackMode && inDangerZone && killRange < distance && distance <= attackRange) {
        attackMode = true;
        PlayRandom(attackSounds);
        SetTrigger(runTrigger_);
        agent->SetDrivesTransform(true);
        SetAttack();
    }
    // Winding up, it plants its feet while the player is within reach, and follows one who gets out.
    if (Standing() && distance <= killRange) {
        // The return matters as much as the reset: the chase destination set below would give the
        // agent a path again in the same step.
        agent->ResetPath();
        return;
    }
    if (attackMode) {
        agent->SetDestination(playerPosition);
    }
    // A path still being worked out is waited for, so a fresh destination is not replaced before
    // its route exists.
    if (!agent->PathPending() && agent->RemainingDistance() <= agent->stoppingDistance &&
        (!agent->HasPath() || agent->Velocity() == Vec3::Zero())) {
        agent->SetDestination(RandomNavmeshLocation(kWanderRadius));
    }
}

// Draws a point inside a sphere of `radius` around the monster and asks for a navigation mesh
// position near it. With no navigation system or no match the result is the world origin, which
// callers use like any other place.
Vec3 EnemyAi::RandomNavmeshLocation(float radius)
{
    const Vec3 candidate = engine().random().InsideUnitSphere() * radius + transform().Position();
    Vec3 found;
    if (navigation_ != nullptr && navigation_->SamplePosition(candidate, radius, kFirstAreaMask, found)) {
        return found;
    }
    return Vec3::Zero();
}

void EnemyAi::StandFor(float seconds)
{
    // Stored as an end time on the game clock: 0.5 seconds asked for at 12.0 holds until 12.5. A
    // later call replaces the earlier end, even with a sooner one.
    standUntil_ = engine().clock.time + seconds;
}

bool EnemyAi::Standing() const { return engine().clock.time < standUntil_; }

void EnemyAi::SetAttack()
{
    if (agent != nullptr) {
        agent->SetSpeed(engine().random().Range(chaseSpeedMin, chaseSpeedMax));
    }
}

// Nothing calls this yet; a clip event may one day send a monster back to wandering.
void EnemyAi::SetNormal()
{
    if (agent != nullptr) {
        agent->SetSpeed(agentSpeed);
    }
    attackMode = false;
    if (agent != nullptr) {
        agent->SetDestination(RandomNavmeshLocation(kStartWanderRadius));
    }
    PlayRandom(sounds);
}

// The argument reads the other way round from the name: true hands the bodies to physics, false
// makes them kinematic. Bodies that are inactive or disabled keep the setting they had.
void EnemyAi::SetKinematic(bool newValue)
{
    for (RigidBody* body : bodies_) {
        if (body->IsActiveAndEnabled()) {
            body->isKinematic = !newValue;
        }
    }
}

void EnemyAi::GetDamage(std::int32_t damage, bool isHeadShot)
{
    if (health <= 0) {
        return;
    }
    // From the default 100 health, four body hits of 25 reach exactly 0 and kill. A survivor
    // already chasing flinches and loses its wind-up; a wandering one starts to chase, even with
    // the player outside a danger zone.
    health -= damage;
    if (health <= 0) {
        Die(isHeadShot);
        return;
    }
    if (attackMode) {
        standUntil_ = -1.0f;
        SetTrigger(hitTrigger_);
    } else {
        attackMode = true;
        PlayRandom(attackSounds);
        SetTrigger(runTrigger_);
        SetAttack();
    }
}

void EnemyAi::Die(bool isHeadShot)
{
    if (ragdoll) {
        // The animator goes off before physics takes the bodies, since it would otherwise go on
        // posing them.
        if (animator != nullptr) {
            animator->SetEnabled(false);
        }
        SetKinematic(true);
    } else if (animator != nullptr && deathState_ >= 0) {
        animator->Play(deathState_);
    }
    if (agent != nullptr) {
        agent->SetEnabled(false);
    }
    UIManager* outcome = UIManager::Instance;
    if (isHeadShot) {
        if (outcome != nullptr) {
            outcome->AddKilledEnemy(true, kHeadShotMessage);
        }
        PlayRandom(headshotClips);
    } else if (outcome != nullptr) {
        outcome->AddKilledEnemy(false, "");
    }
}

void EnemyAi::AddExplosion(const Vec3& explosionPos)
{
    for (RigidBody* body : bodies_) {
        if (body->IsActiveAndEnabled()) {
            body->AddExplosionForce(kExplosionForce, explosionPos, kExplosionRadius, kExplosionUpwards);
        }
    }
}

void EnemyAi::ShowWound(Transform& part, const Vec3& point, const Quat& facing)
{
    if (wounds.empty()) {
        return;
    }
    SceneObject& wound = *wounds[nextWound_];
    // Wraps at the end of the list: three marks are used in the order 0, 1, 2, 0.
    nextWound_ = (nextWound_ + 1) % wounds.size();
    wound.transform().SetParent(&part, true);
    wound.transform().SetPositionAndRotation(point, facing);
    wound.SetActive(true);
}

void EnemyAi::PlayRandom(const ClipList& clips)
{
    if (audioSource == nullptr || clips.empty()) {
        return;
    }
    // The index goes unchecked into the list, so this relies on Range leaving out its upper end:
    // three clips draw 0, 1 or 2.
    const int index = engine().random().Range(0, static_cast<int>(clips.size()));
    audioSource->PlayOneShot(clips[static_cast<std::size_t>(index)], 1.0f);
}

void EnemyAi::SetTrigger(int trigger) const
{
    if (animator != nullptr && trigger >= 0) {
        animator->SetTrigger(trigger);
    }
}

} // namespace zv
