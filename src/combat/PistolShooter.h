#pragma once

#include "combat/GunShooter.h"

namespace zv {

class Animator;

// One bullet per press of the fire control, no rate limit.
class PistolShooter : public GunShooter {
public:
    Animator* pistol = nullptr;

    void Fire();

protected:
    Animator* GunAnimator() const override { return pistol; }
    void BindControls(FirstPersonController& controller) override;
};

} // namespace zv
