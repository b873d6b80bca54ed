#include "combat/MachineGunShooter.h"

#include "platform/core/Engine.h"
#include "platform/input/FirstPersonController.h"

namespace zv {

void MachineGunShooter::Fire()
{
    if (!IsReloading()) {
        fireUp_ = true;
    }
}

void MachineGunShooter::FireOff()
{
    if (!IsReloading()) {
        PlayGunState(idleState_);
    }
    fireUp_ = false;
}

void MachineGunShooter::OnPhysicsStep()
{
    if (IsReloading() || !fireUp_) {
        return;
    }
    if (!(engine().clock.time > FireTimerBullet() + secondsBetweenShots)) {
        return;
    }
    FiringSequence();
}

// Press and release rather than the held state: a press made during a reload must not fire
// until it is released and pressed again.
void MachineGunShooter::BindControls(FirstPersonController& controller)
{
    const Ref<MachineGunShooter> self(this);
    controller.onFireDown = [self] {
        if (MachineGunShooter* shooter = self.Get()) {
            shooter->Fire();
        }
    };
    controller.onFireUp = [self] {
        if (MachineGunShooter* shooter = self.Get()) {
            shooter->FireOff();
        }
    };
    controller.onReload = [self] {
        if (MachineGunShooter* shooter = self.Get()) {
            shooter->Reload();
        }
    };
}

} // namespace zv
