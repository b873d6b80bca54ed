/*
 * Turns each fire press into one FiringSequence call and drops presses made during a reload.
 */
#include "combat/PistolShooter.h"

#include "platform/input/FirstPersonController.h"

namespace zv {

void PistolShooter::Fire()
{
    if (IsReloading()) {
        return;
    }
    FiringSequence();
}

void PistolShooter::BindControls(FirstPersonController& controller)
{
    // Handlers hold a Ref, so a press after the pistol is gone does nothing.
    const Ref<PistolShooter> self(this);
    controller.onFireDown = [self] {
        if (PistolShooter* shooter = self.Get()) {
            shooter->Fire();
        }
    };
    controller.onFireUp = nullptr;
    controller.onReload = [self] {
        if (PistolShooter* shooter = self.Get()) {
            shooter->Reload();
        }
    };
}

} // namespace zv
