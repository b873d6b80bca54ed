/*
 * Polls the player's gun each frame and touches the text and the reload caption only when what
 * they show has changed. The numbers last shown start at -1, so the first gun found with rounds to
 * count is written out at once.
 */
#include "content/hud/AmmoDisplay.h"

#include "combat/GunShooter.h"
#include "level/InteractionController.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Crosshair.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <cstdio>

namespace zv {

void AmmoDisplay::Format(std::int32_t left, std::int32_t size, char (&out)[24])
{
    // Two ten-digit numbers and the separator make 23 characters, so 24 bytes hold the largest
    // positive counts with the terminator.
    std::snprintf(out, sizeof out, "%d / %d", static_cast<int>(left), static_cast<int>(size));
}

GunShooter* AmmoDisplay::FindGun()
{
    // The kept reference spares a search each frame; once it yields nothing, the search below runs
    // again.
    if (GunShooter* gun = gun_.Get()) {
        return gun;
    }
    // The gun is copied in when the level starts; until then there is nothing to count.
    const InteractionController* player = InteractionController::Instance;
    GunShooter* gun = player != nullptr ? player->object().GetComponentInChildren<GunShooter>() : nullptr;
    if (gun != nullptr) {
        gun_ = Ref<GunShooter>(gun);
    }
    return gun;
}

void AmmoDisplay::OnFrame()
{
    const GunShooter* gun = FindGun();
    if (gun == nullptr || rounds == nullptr) {
        return;
    }
    const std::int32_t left = gun->RoundsLeft();
    if (left != shownLeft_ || gun->magazineSize != shownSize_) {
        char text[24];
        Format(left, gun->magazineSize, text);
        rounds->SetText(text);
        shownLeft_ = left;
        shownSize_ = gun->magazineSize;
    }
    const bool reloadRunning = gun->IsReloading();
    if (reloading != nullptr && reloading->ActiveSelf() != reloadRunning) {
        reloading->SetActive(reloadRunning);
    }
    if (reloadRunning && reloadFill != nullptr) {
        const Crosshair* crosshair = gun->crosshairGun;
        // If the crosshair is missing or ends its own reload first, the bar stands full until the
        // gun has finished too.
        reloadFill->SetFillAmount(crosshair != nullptr && crosshair->IsReloading() ? crosshair->ReloadFill() : 1.0f);
    }
}

} // namespace zv
