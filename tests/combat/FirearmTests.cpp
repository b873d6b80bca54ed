/*
 * Exercises the guns from trigger to bullet: mounting, aim, magazine, reload, held fire and reuse
 * of bullet copies. Presses go through the player controller's fire events, while the results are
 * read from the shooter, its animator, the crosshair and the recorded sounds. Time moves only when
 * a test runs frames or steps, so several presses in a row happen at the same instant. Reloads end
 * through an event in the reload clip, except where a test calls ReloadFinished itself.
 */
#include "CombatScene.h"

#include "combat/MachineGunShooter.h"
#include "combat/PistolShooter.h"
#include "platform/anim/Animator.h"
#include "platform/render/Trail.h"

#include <vector>

namespace zv::test {
namespace {

class FirearmTest : public CombatScene {
protected:
    template <class Shooter>
    Shooter& Gun(std::string_view name)
    {
        // The gun is handed over after one frame; by then the mounting test expects it under the
        // camera with its 20 bullet copies made.
        SceneObject& gun = Spawn(name);
        Frames(1);
        auto* shooter = gun.GetComponent<Shooter>();
        EXPECT_NE(shooter, nullptr);
        return *shooter;
    }

    static int ActiveBullets(const GunShooter& shooter)
    {
        const auto& list = shooter.BulletList();
        return static_cast<int>(std::count_if(list.begin(), list.end(), [](const SceneObject* b) { return b->ActiveSelf(); }));
    }

    static Animator& ModelAnimator(const GunShooter& shooter)
    {
        return *shooter.object().transform().FindChild("Model")->object().GetComponent<Animator>();
    }

    // Firing through the controller's events, not the shooter, also tests that the gun listens to
    // them.
    void PressFire() { controller->onFireDown(); }
    void ReleaseFire() { controller->onFireUp(); }
};

TEST_F(FirearmTest, GunMountsUnderTheCameraAndAimsAtTheScreenCentre)
{
    auto& pistol = Gun<PistolShooter>(CombatContent::kHound);
    EXPECT_EQ(pistol.transform().Parent(), &camera->transform());
    ASSERT_EQ(pistol.BulletList().size(), 20u);
    EXPECT_EQ(ActiveBullets(pistol), 0);

    PressFire();
    SceneObject& shot = *pistol.BulletList()[0];
    EXPECT_TRUE(shot.ActiveSelf());
    EXPECT_EQ(shot.transform().Parent(), nullptr);
    // No step has run since the press, so the bullet must still be exactly at the muzzle.
    EXPECT_NEAR(Vec3::Distance(shot.transform().Position(), pistol.muzzle->Position()), 0.0f, 1e-4f);

    // A force of (aim point - muzzle) acting over one step: about 200 units long, so 200 x step / mass.
    Steps(1);
    const Vec3 velocity = shot.GetComponent<RigidBody>()->Velocity();
    const float expected = 200.0f * GameClock::kPhysicsStep / shot.GetComponent<RigidBody>()->mass;
    // The aim point is 200 from the camera, not from the muzzle, so the length is only nearly 200;
    // one percent allows for that.
    EXPECT_NEAR(velocity.Length(), expected, expected * 0.01f);
    const Vec3 aim = camera->ViewportToWorldPoint({0.5f, 0.5f, 200.0f});
    EXPECT_GT(velocity.Normalized().Dot((aim - pistol.muzzle->Position()).Normalized()), 0.9999f);
}

TEST_F(FirearmTest, PistolFiresAllTenThenTheNextPressReloadsUntilTheClipEnds)
{
    auto& pistol = Gun<PistolShooter>(CombatContent::kHound);
    ASSERT_EQ(pistol.magazineSize, 10);
    EXPECT_EQ(pistol.RoundsLeft(), 10);
    for (int press = 0; press < 10; ++press) {
        PressFire();
    }
    EXPECT_EQ(pistol.BulletIndex(), 10);
    EXPECT_EQ(ActiveBullets(pistol), 10);
    EXPECT_EQ(PlaysOf("pistol shot"), 10);
    EXPECT_EQ(pistol.RoundsLeft(), 0);
    // Emptying the magazine does not start a reload; that takes the eleventh press.
    EXPECT_FALSE(pistol.IsReloading());

    PressFire();
    // The press that starts the reload fires nothing, so the index stays at 10, yet the rounds are
    // already full again when the reload begins, not when it ends.
    EXPECT_EQ(pistol.BulletIndex(), 10);
    EXPECT_EQ(pistol.RoundsLeft(), 10);
    EXPECT_TRUE(pistol.IsReloading());
    EXPECT_EQ(pistol.FireCounter(), 0);
    EXPECT_EQ(PlaysOf("pistol reload"), 1);
    EXPECT_EQ(ModelAnimator(pistol).CurrentState(), "Reload");
    EXPECT_TRUE(crosshair->IsReloading());

    Frames(10);
    // Ten frames on, the reload is still running, and presses made during it must neither fire nor
    // be remembered.
    PressFire();
    PressFire();
    EXPECT_EQ(pistol.BulletIndex(), 10);
    EXPECT_TRUE(pistol.IsReloading());

    // The reload clip's last event ends the reload.
    RunFor(1.2f);
    EXPECT_FALSE(pistol.IsReloading());
    // Ten presses fire and the eleventh reloads, taking the index from 10 to 20. It rests at 20,
    // the size of the pool, and goes back to the start only with the next shot.
    for (int press = 0; press < 11; ++press) {
        PressFire();
    }
    EXPECT_EQ(pistol.BulletIndex(), 20);
    EXPECT_TRUE(pistol.IsReloading());
}

TEST_F(FirearmTest, MagazineOfOneFiresOnceThenReloads)
{
    auto& pistol = Gun<PistolShooter>(CombatContent::kWarden);
    pistol.magazineSize = 1;
    for (int round = 0; round < 3; ++round) {
        // Ends the previous round's reload without waiting for the clip. Each round then fires
        // once and reloads once, so three rounds leave the index at 3.
        pistol.ReloadFinished();
        PressFire();
        EXPECT_FALSE(pistol.IsReloading());
        PressFire();
        EXPECT_TRUE(pistol.IsReloading());
    }
    EXPECT_EQ(pistol.BulletIndex(), 3);
    EXPECT_EQ(PlaysOf("pistol shot"), 3);
}

TEST_F(FirearmTest, HeldMachineGunFiresInStepsMoreThanATenthApartAndResumesAfterReload)
{
    auto& gun = Gun<MachineGunShooter>(CombatContent::kSaw);
    gun.magazineSize = 10;
    PressFire();
    std::vector<float> shots;
    int reloadStartedAfter = -1;
    // The limit of 90 steps keeps the loop finite if no reload ever begins; the assert after it
    // then fails with -1.
    for (int step = 0; step < 90 && reloadStartedAfter < 0; ++step) {
        const int before = gun.BulletIndex();
        Steps(1);
        if (gun.BulletIndex() != before) {
            // The timer is read in the step where the index moved, so the difference between two
            // neighbouring entries is the gap between two shots.
            shots.push_back(gun.FireTimerBullet());
        }
        if (gun.IsReloading()) {
            reloadStartedAfter = static_cast<int>(shots.size());
        }
    }
    ASSERT_EQ(reloadStartedAfter, 10);
    for (std::size_t i = 1; i < shots.size(); ++i) {
        const float gap = shots[i] - shots[i - 1];
        EXPECT_GT(gap, gun.secondsBetweenShots);
        // The first due step fires: no step is skipped once the interval has passed.
        EXPECT_LT(gap, gun.secondsBetweenShots + GameClock::kPhysicsStep + 1e-3f);
    }
    EXPECT_EQ(ModelAnimator(gun).CurrentState(), "Reload");

    // Still held through the reload: fire resumes by itself once the clip has ended.
    EXPECT_TRUE(gun.FireUp());
    RunFor(2.0f);
    EXPECT_FALSE(gun.IsReloading());
    EXPECT_GT(gun.BulletIndex(), 10);
}

TEST_F(FirearmTest, MachineGunReleasedDuringReloadStaysIdleUntilPressedAgain)
{
    auto& gun = Gun<MachineGunShooter>(CombatContent::kLance);
    gun.Reload();
    ReleaseFire();
    // FireUp() reads true while the trigger counts as held, whatever its name suggests: the test
    // above expects true through a held reload, this one false after the release.
    EXPECT_FALSE(gun.FireUp());
    EXPECT_EQ(ModelAnimator(gun).CurrentState(), "Reload");
    PressFire();  // pressed during the reload: ignored
    RunFor(2.5f);
    EXPECT_FALSE(gun.IsReloading());
    // Had the press during the reload been kept, the gun would have fired once the clip ended and
    // the index would no longer be 0.
    EXPECT_EQ(gun.BulletIndex(), 0);
    PressFire();
    RunFor(0.3f);
    EXPECT_GT(gun.BulletIndex(), 0);
    ReleaseFire();
    EXPECT_EQ(ModelAnimator(gun).CurrentState(), "Idle");
}

TEST_F(FirearmTest, TwentyFirstBulletReusesTheFirstCopyWithItsTrailCleared)
{
    auto& pistol = Gun<PistolShooter>(CombatContent::kHound);
    // A magazine larger than the pool lets all 20 copies be fired without a reload in between.
    pistol.magazineSize = 100;
    for (int shot = 0; shot < 20; ++shot) {
        PressFire();
        // The frames let each bullet fly on and its trail gather points, so there is something to
        // clear later.
        Frames(2);
    }
    SceneObject& first = *pistol.BulletList()[0];
    Trail* trail = first.GetComponentInChildren<Trail>();
    ASSERT_NE(trail, nullptr);
    EXPECT_GT(trail->PointCount(), 0);
    EXPECT_GT(Vec3::Distance(first.transform().Position(), pistol.muzzle->Position()), 10.0f);

    PressFire();
    // The index stood at 20, past the last copy, so this shot takes copy 0 and leaves the index at
    // 1. No frame follows the press, so the empty trail and the position at the muzzle are the
    // work of the shot itself.
    EXPECT_EQ(pistol.BulletIndex(), 1);
    EXPECT_TRUE(first.ActiveSelf());
    EXPECT_EQ(trail->PointCount(), 0);
    EXPECT_NEAR(Vec3::Distance(first.transform().Position(), pistol.muzzle->Position()), 0.0f, 1e-4f);
}

} // namespace
} // namespace zv::test
