#pragma once

#include "platform/anim/AnimationEventListener.h"
#include "platform/core/Component.h"
#include "platform/core/RecyclingPool.h"
#include "platform/core/Vec3.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace zv {

class Animator;
class AudioClip;
class Crosshair;
class FirstPersonController;
class RigidBody;
class SceneObject;
class SoundSource;
class Trail;
class Transform;
struct Template;

// What both shooters share: the pool of 20 bullets, the magazine, the firing sequence, the reload,
// and the view-model mount with its binding to the player's fire and reload controls.
class GunShooter : public Component, public AnimationEventListener {
public:
    static constexpr int kPoolSize = 20;

    const Template* bullet = nullptr;
    Transform* muzzle = nullptr;
    SceneObject* muzzleEffect = nullptr;
    // Runs at every shot fired, after the bullet leaves: the case ejection and whatever else the
    // gun's look shows.
    std::function<void()> onShot;
    SoundSource* audioSource = nullptr;
    std::shared_ptr<const AudioClip> fireClip;
    std::shared_ptr<const AudioClip> reloadClip;
    std::int32_t magazineSize = 10;
    Crosshair* crosshairGun = nullptr;  // found by the HUD object's name at start when not set
    float firePower = 2.0f;

    // At start the gun goes under the main camera at this offset (lower right, in front).
    bool mountOnCamera = true;
    Vec3 viewOffset{0.2f, -0.2f, 0.4f};

    void Reload();
    void ReloadFinished();

    std::int32_t FireCounter() const { return fireCounter_; }
    // What the HUD shows: rounds still to fire before the next press reloads.
    std::int32_t RoundsLeft() const { return std::max<std::int32_t>(magazineSize - fireCounter_, 0); }
    float FireTimerBullet() const { return fireTimerBullet_; }
    // The pool slot after the last bullet fired: the count of shots until the pool comes round.
    std::int32_t BulletIndex() const { return static_cast<std::int32_t>(bullets_.Cursor()); }
    bool IsReloading() const { return reloading_; }
    const std::vector<SceneObject*>& BulletList() const { return bullets_.Items(); }

    void OnStart() override;
    void OnDestroy() override;
    void OnAnimationEvent(std::string_view operation) override;

protected:
    virtual Animator* GunAnimator() const = 0;
    // Hooks this shooter to the player's controller; each shooter binds the controls its own way.
    virtual void BindControls(FirstPersonController& controller) = 0;

    void FiringSequence();
    void PlayGunState(int state) const;

    int fireState_ = -1;
    int reloadState_ = -1;
    int idleState_ = -1;

private:
    struct PooledBullet {
        RigidBody* body = nullptr;
        std::vector<Trail*> trails;
    };

    void FillBulletPool();
    void MountOnCamera();
    void PrepareBullet(SceneObject& copy, const PooledBullet& parts) const;
    Vec3 AimPoint() const;

    std::int32_t fireCounter_ = 0;
    float fireTimerBullet_ = 0.0f;
    RecyclingPool<SceneObject*> bullets_{kPoolSize};
    std::vector<PooledBullet> bulletParts_;  // by the slot of bullets_
    bool reloading_ = false;
    Ref<FirstPersonController> boundController_;
};

} // namespace zv
