#pragma once

#include "platform/core/Component.h"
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
class SoundSource;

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
    float attackRange = 10.0f;
    float killRange = 3.0f;
    bool ragdoll = false;
    bool attackMode = false;
    std::int32_t health = 100;

    void GetDamage(std::int32_t damage, bool isHeadShot);
    void AddExplosion(const Vec3& explosionPos);
    Vec3 RandomNavmeshLocation(float radius);

    bool IsDead() const { return health <= 0; }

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
};

} // namespace zv
