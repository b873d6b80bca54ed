/*
 * Fires and reloads a gun whose bullets are a fixed set of reused objects. OnStart builds the
 * pool, looks up the animation states, mounts the gun and has the subclass bind the player's
 * controls. FiringSequence then takes the next bullet, readies it and pushes it toward the aim
 * point. It does not test `reloading_` itself, so a subclass has to check IsReloading before
 * calling it.
 */
#include "combat/GunShooter.h"

#include "platform/anim/Animator.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Engine.h"
#include "platform/input/FirstPersonController.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/Crosshair.h"
#include "platform/render/Trail.h"

namespace zv {

namespace {

constexpr std::string_view kReloadFinishedEvent = "ReloadFinished";
constexpr std::string_view kCrosshairObject = "Crosshair";
constexpr std::string_view kPlayerTag = "Player";
constexpr float kAimDepthPerFirePower = 100.0f;

} // namespace

// The pool is filled at start rather than at creation: copying templates from inside another
// copy's creation callbacks would re-enter the engine's activation pass.
void GunShooter::OnStart()
{
    FillBulletPool();
    if (const Animator* animator = GunAnimator(); animator != nullptr && animator->controller) {
        fireState_ = animator->controller->StateIndex("Fire");
        reloadState_ = animator->controller->StateIndex("Reload");
        idleState_ = animator->controller->StateIndex("Idle");
    }
    if (crosshairGun == nullptr) {
        if (const SceneObject* hud = engine().FindObject(kCrosshairObject)) {
            crosshairGun = hud->GetComponent<Crosshair>();
        }
    }
    if (mountOnCamera) {
        MountOnCamera();
    }
    if (const SceneObject* player = engine().FindObjectWithTag(kPlayerTag)) {
        if (auto* controller = player->GetComponent<FirstPersonController>()) {
            BindControls(*controller);
            boundController_ = controller;
        }
    }
}

void GunShooter::OnDestroy()
{
    // The controller is held through a Ref because it may be gone before the gun is.
    if (FirstPersonController* controller = boundController_.Get()) {
        controller->onFireDown = nullptr;
        controller->onFireUp = nullptr;
        controller->onReload = nullptr;
    }
}

void GunShooter::OnAnimationEvent(std::string_view operation)
{
    if (operation == kReloadFinishedEvent) {
        ReloadFinished();
    }
}

void GunShooter::FillBulletPool()
{
    if (bullet == nullptr || !bullets_.Empty()) {
        return;
    }
    bulletParts_.reserve(kPoolSize);
    for (int i = 0; i < kPoolSize; ++i) {
        SceneObject& copy = engine().Instantiate(*bullet, Vec3::Zero(), Quat::Identity());
        PooledBullet parts;
        parts.body = copy.GetComponent<RigidBody>();
        copy.GetComponentsInChildren(parts.trails, true);
        copy.SetActive(false);
        copy.transform().SetLocalPosition(Vec3::Zero());
        bullets_.Add(&copy);
        // Appended in step with `bullets_`, so one slot number finds both the bullet and its
        // parts.
        bulletParts_.push_back(std::move(parts));
    }
}

void GunShooter::MountOnCamera()
{
    Camera* camera = Camera::Main();
    if (camera == nullptr) {
        return;
    }
    transform().SetParent(&camera->transform(), false);
    transform().SetLocalPosition(viewOffset);
    transform().SetLocalRotation(Quat::Identity());
}

void GunShooter::FiringSequence()
{
    // A press on an empty magazine reloads it; every round of a full one is fired first.
    if (fireCounter_ >= magazineSize) {
        Reload();
        return;
    }
    // With a magazine of 10 the counter allows shots from 0 to 9; at 10 the next call reloads
    // instead.
    ++fireCounter_;
    if (muzzleEffect != nullptr) {
        muzzleEffect->SetActive(true);
    }
    fireTimerBullet_ = engine().clock.time;
    // With no bullet or no muzzle the round still counts, sounds and animates; just the projectile
    // is left out.
    if (const std::optional<std::size_t> slot = bullets_.TakeTurn(); slot && muzzle != nullptr) {
        SceneObject& shot = *bullets_[*slot];
        const PooledBullet& parts = bulletParts_[*slot];
        PrepareBullet(shot, parts);
        if (parts.body != nullptr) {
            // The push is the whole vector to the aim point, not a unit direction, so its strength
            // grows with `firePower`: 2.0 puts that point 200 units deep.
            parts.body->AddForce(AimPoint() - muzzle->Position());
        }
    }
    PlayGunState(fireState_);
    if (crosshairGun != nullptr) {
        crosshairGun->NotifyShot();
    }
    if (audioSource != nullptr && fireClip) {
        audioSource->PlayOneShot(fireClip, 1.0f);
    }
    if (onShot) {
        onShot();
    }
}

void GunShooter::PrepareBullet(SceneObject& copy, const PooledBullet& parts) const
{
    // A bullet whose turn comes round may still be in flight. Its trails and velocities are wiped
    // so that neither the old streak nor the old motion carries into the new shot.
    copy.SetActive(false);
    for (Trail* trail : parts.trails) {
        trail->Clear();
    }
    if (parts.body != nullptr) {
        parts.body->SetVelocity(Vec3::Zero());
        parts.body->SetAngularVelocity(Vec3::Zero());
    }
    Transform& t = copy.transform();
    t.SetParent(muzzle, false);
    t.SetLocalPosition(Vec3::Zero());
    t.SetLocalRotation(Quat::Identity());
    copy.SetActive(true);
    // The muzzle was its parent just long enough to give it position and direction; detached with
    // its world pose kept, it no longer follows the gun.
    t.SetParent(nullptr, true);
}

Vec3 GunShooter::AimPoint() const
{
    const float depth = firePower * kAimDepthPerFirePower;
    if (const Camera* camera = Camera::Main()) {
        // Aiming at a point on the view's centre line makes up for the muzzle sitting beside the
        // camera.
        return camera->ViewportToWorldPoint({0.5f, 0.5f, depth});
    }
    return muzzle->Position() + muzzle->Forward() * depth;
}

void GunShooter::PlayGunState(int state) const
{
    if (Animator* animator = GunAnimator(); animator != nullptr && state >= 0) {
        animator->Play(state);
    }
}

void GunShooter::Reload()
{
    reloading_ = true;
    // Zeroed as the reload begins, so RoundsLeft already shows a full magazine while `reloading_`
    // still holds fire back.
    fireCounter_ = 0;
    if (audioSource != nullptr && reloadClip) {
        audioSource->PlayOneShot(reloadClip, 1.0f);
    }
    PlayGunState(reloadState_);
    if (crosshairGun != nullptr) {
        crosshairGun->PlayReload();
    }
}

void GunShooter::ReloadFinished() { reloading_ = false; }

} // namespace zv
