#pragma once

#include "platform/core/Component.h"
#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zv {

class Animator;
class AudioClip;
class NavAgent;
class NavigationSystem;
class RigidBody;
class SceneObject;
class SoundSource;
class Transform;

// A monster's mind, on the root of its hierarchy: wanders the navigation mesh, notices a player
// in a danger zone or being shot at, chases and strikes, and reports its death once.
class EnemyAi : public Component {
public:
    using ClipList = std::vector<std::shared_ptr<const AudioClip>>;

    NavAgent* agent = nullptr;  // taken from the monster's own object at start
    SoundSource* audioSource = nullptr;
    ClipList sounds;
    ClipList headshotClips;
    ClipList attackSounds;
    Animator* animator = nullptr;
    float agentSpeed = 1.5f;
    // Each chase runs at a speed drawn between these.
    float chaseSpeedMin = 5.0f;
    float chaseSpeedMax = 7.0f;
    float attackRange = 10.0f;
    float killRange = 3.0f;
    bool ragdoll = false;
    bool attackMode = false;
    std::int32_t health = 100;
    // Switched-off marks the template made, stuck on in turn where bullets strike.
    std::vector<SceneObject*> wounds;

    void GetDamage(std::int32_t damage, bool isHeadShot);
    // For `seconds` of game time (the wind-up of a blow) it stands while the player is within reach;
    // a hit ends it early.
    void StandFor(float seconds);
    bool Standing() const;
    void AddExplosion(const Vec3& explosionPos);
    // Sticks the next wound mark on `part` at `point`, its up axis turned by `facing` out of the
    // surface; the oldest moves once every mark is in use.
    void ShowWound(Transform& part, const Vec3& point, const Quat& facing);
    Vec3 RandomNavmeshLocation(float radius);

    bool IsDead() const { return health <= 0; }

    // The monsters whose minds are enabled, for whoever must know of every monster each frame.
    static const std::vector<EnemyAi*>& Live();

    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnPhysicsStep() override;

private:
    void SetAttack();
    void SetNormal();
    void SetKinematic(bool newValue);
    void PlayRandom(const ClipList& clips);
    void SetTrigger(int trigger) const;
    void Die(bool isHeadShot);

    NavigationSystem* navigation_ = nullptr;
    std::vector<RigidBody*> bodies_;
    int runTrigger_ = -1;
    int attackTrigger_ = -1;
    int hitTrigger_ = -1;
    int deathState_ = -1;
    float standUntil_ = -1.0f;
    std::size_t nextWound_ = 0;
};

} // namespace zv
