#pragma once

#include "combat/GunShooter.h"

namespace zv {

class Animator;

// Automatic fire while the fire control is held: at most one bullet per physics step, and only
// more than `secondsBetweenShots` of game time after the last one.
class MachineGunShooter : public GunShooter {
public:
    Animator* gun = nullptr;
    float secondsBetweenShots = 0.1f;

    void Fire();
    void FireOff();
    bool FireUp() const { return fireUp_; }

    void OnPhysicsStep() override;

protected:
    Animator* GunAnimator() const override { return gun; }
    void BindControls(FirstPersonController& controller) override;

private:
    bool fireUp_ = false;
};

} // namespace zv
