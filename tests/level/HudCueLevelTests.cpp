/*
 * Runs a real level with a real gun and a ghoul, and checks that the HUD's hit markers and damage
 * arcs react to what happens in play. Each test gets a level already started by the constructor
 * and the two HUD components found on its "Crosshair" object. Input goes in as injected mouse
 * events, frames are stepped through the fixture, and the result is read back from the HUD
 * component. Timing therefore matters: an event has no effect until a frame has run after it.
 */
#include "LevelFixture.h"

#include "combat/EnemyAi.h"
#include "content/combat/CombatContent.h"
#include "level/InteractionController.h"
#include "platform/input/FirstPersonController.h"
#include "platform/input/Input.h"
#include "platform/nav/NavAgent.h"
#include "platform/render/Camera.h"
#include "platform/render/DamageDirection.h"
#include "platform/render/HitMarker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace zv {
namespace {

constexpr float kDegreesPerPixel = 0.15f;  // the controls' mouse look at sensitivity 1
constexpr float kToDegrees = 180.0f / std::numbers::pi_v<float>;
constexpr float kAimDistance = 200.0f;  // how far ahead of the camera the gun aims

// The level scene with a real gun, its HUD's cues found where the level puts them.
class LevelHudCueTest : public ::testing::Test {
protected:
    LevelHudCueTest()
    {
        // The gun goes into the catalogue that Start uses to register the scenes, so it has to be
        // chosen first.
        fixture.UseGun("Gun.Warden");
        fixture.Start(1);
        const SceneObject* hud = fixture.engine().FindObject("Crosshair");
        // A missing object or component leaves the pointer null, and each test asserts the one it
        // needs before using it.
        marker = hud != nullptr ? hud->GetComponent<HitMarker>() : nullptr;
        direction = hud != nullptr ? hud->GetComponent<DamageDirection>() : nullptr;
    }

    EnemyAi& Ghoul(const Vec3& at)
    {
        Engine& e = fixture.engine();
        SceneObject& ghoul = e.Instantiate(*e.templates().Find(CombatContent::kGhoul), at, Quat::Identity());
        fixture.Frames(2);
        return *ghoul.GetComponent<EnemyAi>();
    }

    void LookToward(const Vec3& point)
    {
        const FirstPersonController& look = *fixture.playerObject().GetComponent<FirstPersonController>();
        const Vec3 to = point - Camera::Main()->transform().Position();
        // Yaw 0 looks along +z and 90 along +x, so an offset of (1, 0, 1) gives 45. Pitch is taken
        // against the horizontal distance and is positive upwards.
        const float yaw = std::atan2(to.x, to.z) * kToDegrees;
        const float pitch = std::atan2(to.y, std::sqrt(to.x * to.x + to.z * to.z)) * kToDegrees;
        // Mouse motion is relative, so only the difference from the present angles is sent. A turn
        // of 15 degrees becomes 100 pixels.
        input().InjectMouseMotion({}, Vec2{yaw - look.Yaw(), pitch - look.Pitch()} / kDegreesPerPixel);
        fixture.Frames(1);
    }

    // Turns the view with the mouse until the muzzle's line to the screen centre's aim point runs
    // through `target`, and clicks once, as a player at a desk would.
    void ShootAt(const Vec3& target)
    {
        input().SetPointerCaptured(true);
        Vec3 aim = target;
        // Turning the view can move the muzzle, so each pass reads it again and works out a new
        // aim point from where it now is.
        for (int pass = 0; pass < 3; ++pass) {
            LookToward(aim);
            const Vec3 muzzle = fixture.engine().FindObject("Muzzle")->transform().Position();
            aim = muzzle + (target - muzzle).Normalized() * kAimDistance;
        }
        // The button stays down for one frame so that the frame sees the press. The release waits
        // for the next frame the caller runs.
        input().InjectMouseButton(MouseButton::Left, true, {});
        fixture.Frames(1);
        input().InjectMouseButton(MouseButton::Left, false, {});
    }

    Input& input() { return *fixture.engine().FindSystem<Input>(); }

    LevelFixture fixture;
    HitMarker* marker = nullptr;
    DamageDirection* direction = nullptr;
};

TEST_F(LevelHudCueTest, AimedShotsSetOffTheMarkerOfThePartTheyHit)
{
    ASSERT_NE(marker, nullptr);
    EnemyAi& ghoul = Ghoul({0.0f, 0.0f, 8.0f});
    // Enough health to outlast the body shot, as the same ghoul is shot in the head next.
    ghoul.health = 1000;
    ghoul.SetEnabled(false);  // it stands still, so one aim holds
    ghoul.agent->SetEnabled(false);
    for (const auto& [part, kind] :
         {std::pair{"Body", HitMarker::Kind::Body}, std::pair{"Head", HitMarker::Kind::Head}}) {
        // The body shot's marker has to be gone before the head shot, or the second pass could
        // read the first one's marker.
        fixture.Seconds(0.5f);
        ASSERT_FALSE(marker->IsShowing()) << part;
        ShootAt(ghoul.transform().FindChild("Model")->FindChild(part)->Position());
        // Allows up to 20 frames for the hit to register and stops at the first one that shows a
        // marker.
        for (int frame = 0; frame < 20 && !marker->IsShowing(); ++frame) {
            fixture.Frames(1);
        }
        ASSERT_TRUE(marker->IsShowing()) << part;
        EXPECT_EQ(marker->Shown(), kind) << part;
    }
}

TEST_F(LevelHudCueTest, MonstersBlowFromThePlayersLeftShowsTheArcThere)
{
    ASSERT_NE(direction, nullptr);
    fixture.PlacePlayer({0.0f, 0.05f, 0.0f}, 90.0f);  // facing +x: +z is on the left
    Ghoul({0.0f, 0.0f, 6.0f});
    fixture.player().inDangerZone = true;
    const float full = fixture.player().Health();
    // Ends on the first blow, so one strike is judged; a ghoul that never strikes runs out the 360
    // frames and fails below.
    for (int frame = 0; frame < 60 * 6 && fixture.player().Health() == full; ++frame) {
        fixture.Frames(1);
    }
    ASSERT_LT(fixture.player().Health(), full) << "the monster never struck";
    int shown = 0;
    for (const DamageDirection::Arc& arc : direction->Arcs()) {
        // Arcs at zero alpha are not on screen, so they are left out of the count and their
        // bearing is ignored.
        if (arc.alpha > 0.0f) {
            ++shown;
            // Bearings are relative to the view and negative on the left, so a blow from +z on a
            // player facing +x comes in near -90.
            EXPECT_NEAR(arc.bearing, -90.0f, 30.0f);
        }
    }
    EXPECT_EQ(shown, 1);
}

} // namespace
} // namespace zv
