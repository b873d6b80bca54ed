#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vec3.h"
#include "platform/input/Touch.h"

#include <cstdint>

namespace zv {

class Collider;
struct Ray;
class Input;
class PhysicsWorld;
class Slider;
class Transform;
class Tweener;

// On the player's body: health, the blood overlay and health bar, tapped pick-ups, and the trigger
// volumes the body walks into. Monsters read playerPosition and inDangerZone.
class InteractionController : public Component {
public:
    static inline InteractionController* Instance = nullptr;

    Vec3 playerPosition;
    Transform* collectPos1 = nullptr;
    Transform* collectPos2 = nullptr;
    Slider* healthbar = nullptr;
    bool inDangerZone = false;

    float damageBloodAmount = 3.0f;
    float maxBloodIndication = 0.5f;
    float recoverSpeed = 1.0f;

    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnContactBegin(const Contact& contact) override;

    // A monster's blow: each step of difficulty adds `damage` once more (Easy x1, Normal x2, Hard x3).
    void GetDamage(std::int32_t damage);
    // Takes the item under the crosshair, within the same reach as a tap: the use key, for a
    // player whose mouse turns the view and so cannot tap.
    void UseAtCrosshair();

    float Health() const { return HP_; }
    float MaxHealth() const { return maxHP_; }
    std::int32_t Hardness() const { return hardness_; }

private:
    void TryPickUp();
    void PickUpAlong(const Ray& ray);
    void SetFloorIntensity() const;

    TouchPhase touchPhase_ = TouchPhase::Ended;
    std::int32_t lastCollectedID_ = 0;
    float maxHP_ = 100.0f;
    float HP_ = 100.0f;
    std::int32_t lastTargetId_ = 0;
    std::int32_t hardness_ = 0;

    Input* input_ = nullptr;
    PhysicsWorld* physics_ = nullptr;
    Tweener* tweener_ = nullptr;
};

} // namespace zv
