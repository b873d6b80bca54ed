/*
 * Tests what happens where a bullet lands: which pooled effect appears, whether the flight ends,
 * and how monsters, barrels and targets respond. Most tests set up a target, launch a bullet along
 * +z, step physics a few times and then count the active objects in the scene's impact pools. Each
 * pool starts handing out at index 1, so a test's first effect is found at [1], and [0] comes up
 * only after the list has wrapped. Later tests follow the hit further, into health and kill
 * counts, ragdoll velocity, the barrel's remains and decals.
 */
#include "CombatScene.h"

#include "combat/BulletImpact.h"
#include "combat/BulletImpactPool.h"
#include "combat/EnemyAi.h"
#include "platform/anim/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Decal.h"

namespace zv::test {
namespace {

class ImpactTest : public CombatScene {
protected:
    // Reads the published instance afresh on each call and needs one to exist; the first test
    // asserts that the scene provides it.
    BulletImpactPool& Pool() { return *BulletImpactPool::Instance; }

    // A wall across +z at `z`, 4 x 4 and 0.2 thick, standing on the floor.
    SceneObject& Wall(std::string_view tag, float z, float x = 0.0f)
    {
        // The position is the box's centre, so the face a bullet meets lies 0.1 nearer: z 5.9 for
        // a wall at 6.
        SceneObject& wall = Primitives::SolidBox(engine, "Wall", {}, {x, 2.0f, z}, {4.0f, 4.0f, 0.2f});
        wall.tag = std::string(tag);
        return wall;
    }

    // Pooled effects exist even when idle, so the active flag, not the list's size, tells how many
    // are showing.
    static int ActiveIn(const std::vector<SceneObject*>& list)
    {
        return static_cast<int>(std::count_if(list.begin(), list.end(), [](const SceneObject* o) { return o->ActiveSelf(); }));
    }
};

TEST_F(ImpactTest, PoolsHandOutInTurnFromPositionOneAndOrientToTheNormal)
{
    ASSERT_NE(BulletImpactPool::Instance, nullptr);
    BulletImpactPool& pool = Pool();
    // ASSERT, because the indexing below relies on this exact size.
    ASSERT_EQ(pool.GroundList().size(), 40u);
    EXPECT_EQ(pool.MetalList().size(), 20u);
    EXPECT_EQ(pool.WaterList().size(), 20u);
    EXPECT_EQ(pool.EnemyList().size(), 10u);
    EXPECT_EQ(ActiveIn(pool.GroundList()), 0);

    // Tilted 45 degrees, so an effect left in its default upright pose would fail the check on Up.
    const Vec3 normal = Vec3{1.0f, 1.0f, 0.0f}.Normalized();
    SceneObject* first = pool.GetBulletHitGround({1.0f, 2.0f, 3.0f}, normal);
    EXPECT_EQ(first, pool.GroundList()[1]);
    EXPECT_TRUE(first->ActiveSelf());
    EXPECT_NEAR(Vec3::Distance(first->transform().Position(), {1.0f, 2.0f, 3.0f}), 0.0f, 1e-5f);
    EXPECT_NEAR(first->transform().Up().Dot(normal), 1.0f, 1e-5f);
    // The call above took index 1 and these 38 calls take 2 to 39, so the next one wraps to 0 and
    // the one after gives 1 again.
    for (int i = 2; i < 40; ++i) {
        pool.GetBulletHitGround(Vec3::Zero(), Vec3::Up());
    }
    EXPECT_EQ(pool.GetBulletHitGround(Vec3::Zero(), Vec3::Up()), pool.GroundList()[0]);
    EXPECT_EQ(pool.GetBulletHitGround(Vec3::Zero(), Vec3::Up()), pool.GroundList()[1]);

    // A second pool in the same level leaves the first one published.
    Spawn(CombatContent::kImpactPool);
    // The second pool gets a frame to start up, so the check covers its attempt to publish itself
    // too.
    Frames(1);
    EXPECT_EQ(BulletImpactPool::Instance, &pool);
}

TEST_F(ImpactTest, PooledEffectsSwitchThemselvesOff)
{
    SceneObject* effect = Pool().GetBulletHitEnemy(Vec3::Zero(), Vec3::Up());
    Frames(1);
    EXPECT_TRUE(effect->ActiveSelf());
    RunFor(1.5f);
    EXPECT_FALSE(effect->ActiveSelf());
}

// Expected outcome for one tag; the effect counts are the numbers of active objects in the pools
// after the hit.
struct SurfaceCase {
    const char* tag;
    bool endsFlight;
    int groundEffects;
    int waterEffects;
};

class SurfaceTest : public ImpactTest, public ::testing::WithParamInterface<SurfaceCase> {};

TEST_P(SurfaceTest, TagDecidesEffectAndFlight)
{
    const SurfaceCase& c = GetParam();
    Wall(c.tag, 6.0f);
    // The wall's face is 2.9 units away, about 0.024 s at this speed.
    SceneObject& shot = Launch({0.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 120.0f});
    Steps(5);
    // A bullet that has ended is switched off and not destroyed, so `shot` can still be read here.
    EXPECT_EQ(!shot.ActiveSelf(), c.endsFlight);
    EXPECT_EQ(ActiveIn(Pool().GroundList()), c.groundEffects);
    EXPECT_EQ(ActiveIn(Pool().WaterList()), c.waterEffects);
    EXPECT_EQ(ActiveIn(Pool().MetalList()), 0);
    if (c.waterEffects > 0) {
        const SceneObject& splash = *Pool().WaterList()[1];
        // The splash sits on the near face, 6 - 0.1 = 5.9, and its Up follows the surface normal
        // back towards the shooter.
        EXPECT_NEAR(splash.transform().Position().z, 5.9f, 0.05f);
        EXPECT_NEAR(splash.transform().Up().z, -1.0f, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Surfaces, SurfaceTest,
                         ::testing::Values(SurfaceCase{"Border", true, 1, 0}, SurfaceCase{"Water", true, 0, 1},
                                           SurfaceCase{"Limit", false, 0, 0}, SurfaceCase{"HitSmoke", false, 0, 0},
                                           SurfaceCase{"Untagged", false, 0, 0}),
                         [](const auto& param) { return std::string(param.param.tag); });

TEST_F(ImpactTest, MachineThenBounceEndsTheBulletWithBouncedCleared)
{
    Wall("Machine", 6.0f);
    // Both walls are 4 wide, so one centred at x 20 spans 18 to 22 and stays clear of the first
    // path, which runs along x 0.
    Wall("Bounce", 6.0f, 20.0f);
    SceneObject& shot = Launch({0.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 120.0f});
    auto& impact = *shot.GetComponent<BulletImpact>();
    Steps(5);
    EXPECT_TRUE(shot.ActiveSelf());
    EXPECT_TRUE(impact.bounced);
    EXPECT_EQ(ActiveIn(Pool().MetalList()), 1);
    EXPECT_EQ(ActiveIn(Pool().GroundList()), 0);

    // Sent on to a bouncing surface, it shows the ground effect there and ends.
    auto& body = *shot.GetComponent<RigidBody>();
    // Places the same bullet in front of the second wall. Velocity is set as well, because the
    // first hit has changed its flight, while `bounced` is still true from that hit.
    body.Teleport({20.0f, 2.0f, 3.0f}, Quat::Identity());
    body.SetVelocity({0.0f, 0.0f, 120.0f});
    Steps(5);
    EXPECT_FALSE(shot.ActiveSelf());
    EXPECT_FALSE(impact.bounced);
    EXPECT_EQ(ActiveIn(Pool().GroundList()), 1);
    // The x position shows that the effect belongs to the second wall, not to the metal one at x
    // 0.
    EXPECT_NEAR(Pool().GroundList()[1]->transform().Position().x, 20.0f, 0.1f);
}

// `healthAfter` may be negative: damage is subtracted in full and not clamped at zero.
struct HeadShotCase {
    std::int32_t health;
    std::int32_t healthAfter;
    int kills;
};

class HeadShotTest : public ImpactTest, public ::testing::WithParamInterface<HeadShotCase> {};

TEST_P(HeadShotTest, HeadHitDealsAHundred)
{
    const HeadShotCase& c = GetParam();
    SceneObject& ghoul = Spawn(CombatContent::kGhoul, {0.0f, 0.0f, 15.0f});
    auto& ai = *ghoul.GetComponent<EnemyAi>();
    ai.health = c.health;
    Frames(2);
    // Read after the frames have run, so the bullet is aimed at the head's updated position.
    const Vec3 head = ghoul.transform().FindChild("Model")->FindChild("Head")->Position();
    Launch(head - Vec3{0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 100.0f});
    Steps(3);
    EXPECT_EQ(ai.health, c.healthAfter);
    EXPECT_EQ(outcome->EnemyCount(), c.kills);
    EXPECT_EQ(ActiveIn(Pool().EnemyList()), 1);
    // A survivor turns on the player and no message appears; a kill shows the message and plays
    // one of two death sounds. Which one is left open, so the plays are added up.
    if (c.kills == 0) {
        EXPECT_TRUE(ai.attackMode);
        EXPECT_EQ(outcome->killMessage->text, "");
    } else {
        EXPECT_EQ(outcome->killMessage->text, "HEADSHOT");
        EXPECT_EQ(PlaysOf("ghoul death 1") + PlaysOf("ghoul death 2"), 1);
    }
}

// A hit takes 100, so 150 leaves 50 and the monster lives. Exactly 0 already counts as a kill, and
// 90 ends at -10.
INSTANTIATE_TEST_SUITE_P(Health, HeadShotTest,
                         ::testing::Values(HeadShotCase{150, 50, 0}, HeadShotCase{100, 0, 1}, HeadShotCase{90, -10, 1}));

TEST_F(ImpactTest, BulletIntoADeadMonstersHeadShowsAndPushesButReportsNothing)
{
    SceneObject& ghoul = Spawn(CombatContent::kGhoul, {0.0f, 0.0f, 15.0f});
    auto& ai = *ghoul.GetComponent<EnemyAi>();
    Frames(2);
    ai.GetDamage(100, false);
    ASSERT_EQ(outcome->EnemyCount(), 1);
    Transform& head = *ghoul.transform().FindChild("Model")->FindChild("Head");
    auto& headBody = *head.object().GetComponent<RigidBody>();
    EXPECT_FALSE(headBody.isKinematic);  // the ragdoll has been handed to physics

    const Vec3 before = head.Position();
    Launch(before - Vec3{0.0f, 0.0f, 1.5f}, {0.0f, 0.0f, 100.0f});
    // Velocity is taken before the steps, because the head is already falling; comparing with it
    // separates the bullet's push from the fall.
    const Vec3 falling = headBody.Velocity();
    Steps(2);
    // Still the one kill from the damage call above, although the effect is shown for the dead
    // body as well.
    EXPECT_EQ(outcome->EnemyCount(), 1);
    EXPECT_EQ(ActiveIn(Pool().EnemyList()), 1);
    // Pushed from below the contact point: up and away, against its fall.
    EXPECT_GT(headBody.Velocity().y - falling.y, 0.5f);
}

TEST_F(ImpactTest, ShotOilBarrelIsReplacedByRemainsThatGoEightSecondsLater)
{
    SceneObject& barrel = Spawn(CombatContent::kOilBarrel, {0.0f, 0.0f, 8.0f});
    // Ref turns false once its object is destroyed. The plain reference `barrel` must not be used
    // after the hit, so these handles are made beforehand; the second shows that the child goes
    // with its parent.
    const Ref<SceneObject> barrelRef(barrel);
    const Ref<SceneObject> drum(barrel.transform().FindChild("Drum")->object());
    Frames(1);
    SceneObject& shot = Launch({0.0f, 0.6f, 5.0f}, {0.0f, 0.0f, 100.0f});
    Steps(3);
    EXPECT_FALSE(shot.ActiveSelf());
    EXPECT_FALSE(barrelRef);
    EXPECT_FALSE(drum);
    SceneObject* remains = engine.FindObject(CombatContent::kOilBarrelDestroy);
    ASSERT_NE(remains, nullptr);
    EXPECT_NEAR(Vec3::Distance(remains->transform().Position(), {0.0f, 0.0f, 8.0f}), 0.0f, 1e-4f);
    EXPECT_EQ(remains->transform().FindChild("Explosion")->object().tag, "Explosion");
    EXPECT_EQ(PlaysOf("explosion"), 1);
    const Ref<SceneObject> remainsRef(remains);
    // Checks at about 7.8 s and 8.2 s close in on the eight seconds from both sides.
    RunFor(7.8f);
    EXPECT_TRUE(remainsRef);
    RunFor(0.4f);
    EXPECT_FALSE(remainsRef);
}

TEST_F(ImpactTest, TargetsTakeDecalsAndTheMovingTargetsHingePlaysHit)
{
    SceneObject& board = Spawn(CombatContent::kTarget, {-3.0f, 0.0f, 8.0f});
    SceneObject& moving = Spawn(CombatContent::kMovingTarget, {3.0f, 0.0f, 8.0f});
    Frames(1);
    Transform& boardFace = *board.transform().FindChild("Board");
    // The targets stand 6 units apart, so both bullets can fly during the same steps without
    // meeting the wrong one.
    Launch(boardFace.Position() - Vec3{0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 100.0f});
    Transform& plate = *moving.transform().FindChild("Carriage")->FindChild("Hinge")->FindChild("Plate");
    Launch(plate.Position() - Vec3{0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 100.0f});
    Steps(3);

    // The decal is looked for below the object that was hit: it hangs there and so moves along
    // with it.
    const Decal* hole = boardFace.object().GetComponentInChildren<Decal>();
    ASSERT_NE(hole, nullptr);
    EXPECT_EQ(hole->kind, DecalKind::BulletHole);
    EXPECT_NEAR(hole->Normal().z, -1.0f, 1e-3f);
    const Decal* dent = plate.object().GetComponentInChildren<Decal>();
    ASSERT_NE(dent, nullptr);
    EXPECT_EQ(dent->kind, DecalKind::MetalDent);
    // The animator sits on the hinge, the plate's parent, so a hit on the plate has to be passed
    // up to it.
    EXPECT_EQ(plate.Parent()->object().GetComponent<Animator>()->CurrentState(), "Hit");
}

} // namespace
} // namespace zv::test
