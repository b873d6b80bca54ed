#include "LevelFixture.h"

#include "combat/GunShooter.h"
#include "combat/MachineGunShooter.h"
#include "content/CatalogueLoader.h"
#include "level/InteractionController.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace zv {
namespace {

struct Shown {
    int left = -1;
    int size = -1;
};

Shown ReadAmmo(LevelFixture& fixture)
{
    const SceneObject* label = fixture.engine().FindObject("AmmoCount");
    Shown shown;
    if (label != nullptr) {
        std::sscanf(label->GetComponent<Text>()->text.c_str(), "%d / %d", &shown.left, &shown.size);
    }
    return shown;
}

bool ReloadShown(LevelFixture& fixture) { return fixture.engine().FindObject("Reloading") != nullptr; }

// Every gun of the catalogue, carried into a level and fired with the mouse until it reloads: the
// HUD's count starts at the shots the magazine really gives, falls by one a shot, and the reload
// shows while it runs.
TEST(AmmoHud, TheRoundsShownAreTheShotsFiredBeforeTheReloadForEveryGun)
{
    LevelFixture probe;
    const GunListScriptable catalogue =
        CatalogueLoader::Load(std::filesystem::path(ZORVANE_TEST_ASSETS) / "guns.json", probe.engine().templates());
    ASSERT_GE(catalogue.guns.size(), 4u);
    for (const GunScriptable& entry : catalogue.guns) {
        SCOPED_TRACE(entry.gameGun->name);
        LevelFixture fixture;
        fixture.UseGun(entry.gameGun->name);
        fixture.Start(1);
        fixture.Frames(2);
        const GunShooter& gun = *fixture.player().object().GetComponentInChildren<GunShooter>();
        const Shown full = ReadAmmo(fixture);
        EXPECT_EQ(full.size, gun.magazineSize);
        EXPECT_FALSE(ReloadShown(fixture));

        Input& input = *fixture.engine().FindSystem<Input>();
        input.SetPointerCaptured(true);
        int fired = 0;
        // Pistols fire on each click; machine guns while the button is held.
        const bool automatic = dynamic_cast<const MachineGunShooter*>(&gun) != nullptr;
        for (int frame = 0; frame < 60 * 20 && !gun.IsReloading(); ++frame) {
            const int before = gun.BulletIndex();
            input.InjectMouseButton(MouseButton::Left, automatic || frame % 2 == 0, {});
            fixture.Frames(1);
            if (gun.BulletIndex() != before) {
                ++fired;
                EXPECT_EQ(ReadAmmo(fixture).left, full.left - fired);
            }
        }
        input.InjectMouseButton(MouseButton::Left, false, {});
        ASSERT_TRUE(gun.IsReloading());
        EXPECT_EQ(fired, full.left);
        EXPECT_TRUE(ReloadShown(fixture));
        fixture.Seconds(3.0f);
        EXPECT_FALSE(gun.IsReloading());
        EXPECT_FALSE(ReloadShown(fixture));
        EXPECT_EQ(ReadAmmo(fixture).left, full.left);
    }
}

} // namespace
} // namespace zv
