/*
 * Tests two HUD cues: the marker for a bullet that hurts a monster and the arcs that point to
 * where a blow came from. The fixture puts both on the crosshair's object and measures arcs from
 * the player's head. Marker tests launch a real bullet and step physics, while arc tests call an
 * attack directly near the player; both then run time on and watch the alpha fall. Bearings are in
 * degrees, 0 ahead and positive to the right, so 180 and -180 are one direction and have to be
 * compared the short way round. The last suite checks the bearing calculation alone, with a bare
 * engine.
 */
#include "CombatScene.h"

#include "combat/EnemyAi.h"
#include "combat/EnemyAttack.h"
#include "platform/render/DamageDirection.h"
#include "platform/render/HitMarker.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zv::test {
namespace {

// How far apart two bearings are, the short way round.
float Gap(float a, float b)
{
    // For 170 and -170 the difference is 340, and the smaller of 340 and 20 is 20. For 180 and
    // -180 the remainder is 0, so the gap is 0.
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

// The combat scene with the HUD's two cues on the crosshair's object, measured from the player's head.
class HudCueTest : public CombatScene {
protected:
    HudCueTest()
    {
        marker = &crosshair->object().AddComponent<HitMarker>();
        direction = &crosshair->object().AddComponent<DamageDirection>();
        // Set before the first frame runs, so no frame passes without a viewer to measure from.
        direction->viewer = controller->head;
        Frames(1);
    }

    EnemyAi& Ghoul(const Vec3& at)
    {
        SceneObject& ghoul = Spawn(CombatContent::kGhoul, at);
        Frames(2);
        return *ghoul.GetComponent<EnemyAi>();
    }

    // World position at the moment of the call. It does not follow the monster, so take it just
    // before launching at the part.
    static Vec3 PartOf(const EnemyAi& monster, std::string_view part)
    {
        return monster.transform().FindChild("Model")->FindChild(part)->Position();
    }

    // A bare hit box at `at`, as a monster's model carries one.
    EnemyAttack& Claw(const Vec3& at)
    {
        SceneObject& claw = engine.CreateObject("Claw");
        claw.transform().SetPosition(at);
        return claw.AddComponent<EnemyAttack>();
    }

    // Arcs() can hold entries that have faded out, so its size does not tell how many are visible.
    // The result is a copy: call again after time has passed to see new alphas and bearings.
    std::vector<DamageDirection::Arc> Showing() const
    {
        std::vector<DamageDirection::Arc> shown;
        for (const DamageDirection::Arc& arc : direction->Arcs()) {
            if (arc.alpha > 0.0f) {
                shown.push_back(arc);
            }
        }
        return shown;
    }

    HitMarker* marker = nullptr;
    DamageDirection* direction = nullptr;
};

// `kind` is compared only when `shows` is true; in the other cases its value has no effect.
struct ShotCase {
    const char* name;
    const char* part;      // the part of the monster aimed at; empty: a wall in front of it
    bool monsterDead;
    bool shows;
    HitMarker::Kind kind;
};

class HitMarkerTest : public HudCueTest, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(HitMarkerTest, ShowsTheKindOfHitOnALivingMonsterOnlyAndFadesAwaySoon)
{
    const ShotCase& c = GetParam();
    EnemyAi& ghoul = Ghoul({0.0f, 0.0f, 15.0f});
    // Enough health to survive a head hit, which takes 100, so the living cases test a wounded
    // monster and not a kill.
    ghoul.health = 150;
    if (c.monsterDead) {
        // Exactly its full health, so the monster is already dead when the bullet arrives.
        ghoul.GetDamage(150, false);
    }
    const std::string_view part = c.part;
    if (part.empty()) {
        // Stands at z 10, between the launch at z 7 and the monster at z 15, so the bullet meets
        // the wall first.
        Primitives::SolidBox(engine, "Wall", {}, {0.0f, 2.0f, 10.0f}, {4.0f, 4.0f, 0.2f}).tag = "Border";
        Launch({0.0f, 1.5f, 7.0f}, {0.0f, 0.0f, 100.0f});
    } else {
        // Starts 2 units in front of the part, 0.02 s of flight at this speed.
        Launch(PartOf(ghoul, part) - Vec3{0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 100.0f});
    }
    Steps(3);
    ASSERT_EQ(marker->IsShowing(), c.shows);
    // A monster killed beforehand is also below 150 health, so `monsterDead` has to be ruled out
    // before the loss can be put down to the bullet.
    EXPECT_EQ(ghoul.health < 150 && !c.monsterDead, c.shows) << "the marker follows the damage";
    if (!c.shows) {
        return;
    }
    EXPECT_EQ(marker->Shown(), c.kind);
    EXPECT_FLOAT_EQ(marker->Alpha(), 1.0f);
    // Samples the fade twice: partly gone after 0.15 s, no longer showing after 0.3 s.
    RunFor(0.15f);
    EXPECT_LT(marker->Alpha(), 1.0f);
    EXPECT_GT(marker->Alpha(), 0.0f);
    RunFor(0.15f);
    EXPECT_FALSE(marker->IsShowing());
}

INSTANTIATE_TEST_SUITE_P(Shots, HitMarkerTest,
                         ::testing::Values(ShotCase{"Body", "Body", false, true, HitMarker::Kind::Body},
                                           ShotCase{"Head", "Head", false, true, HitMarker::Kind::Head},
                                           ShotCase{"Wall", "", false, false, HitMarker::Kind::Body},
                                           ShotCase{"DeadMonster", "Body", true, false, HitMarker::Kind::Body}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(HudCueTest, BlowFromTheLeftShowsAnArcThereThatFadesWithinASecond)
{
    EnemyAi& ghoul = Ghoul({-2.5f, 0.0f, 0.0f});
    EnemyAttack& attack = *ghoul.object().GetComponentInChildren<EnemyAttack>(true);
    const float full = player->Health();
    attack.Attack();
    // ASSERT, because without a landed blow the arc checks below would say nothing.
    ASSERT_LT(player->Health(), full);
    ASSERT_EQ(Showing().size(), 1u);
    EXPECT_FLOAT_EQ(Showing()[0].alpha, 1.0f);
    EXPECT_LT(Gap(Showing()[0].bearing, -90.0f), 1.0f);

    RunFor(0.5f);
    ASSERT_EQ(Showing().size(), 1u);
    // Half the alpha after half a second fits an even fade over one second; the tolerance leaves
    // room for whole frames.
    EXPECT_NEAR(Showing()[0].alpha, 0.5f, 0.05f);
    RunFor(0.55f);
    EXPECT_TRUE(Showing().empty());
}

TEST_F(HudCueTest, ArcKeepsPointingAtWhereTheBlowCameFromAsTheViewTurns)
{
    Claw({0.0f, 0.0f, -2.0f}).Attack();
    ASSERT_EQ(Showing().size(), 1u);
    EXPECT_LT(Gap(Showing()[0].bearing, 180.0f), 1.0f);
    // The blow came from behind, at 180. With the view turned 90 to the right the same place lies
    // at 180 - 90 = 90, so the arc has to be worked out again from the place and not keep its
    // first bearing.
    controller->SetYaw(90.0f);
    Frames(1);
    ASSERT_EQ(Showing().size(), 1u);
    EXPECT_LT(Gap(Showing()[0].bearing, 90.0f), 1.0f) << "behind, turned to face right: now on the right";
}

TEST_F(HudCueTest, BlowsFromSeveralSidesShowAnArcEachAndTheOldestMakesWay)
{
    Claw({2.0f, 0.0f, 0.0f}).Attack();
    Claw({5.0f, 0.0f, 0.0f}).Attack();  // out of reach: no blow, no arc
    Frames(1);
    for (const Vec3 at : {Vec3{0.0f, 0.0f, 2.0f}, Vec3{0.0f, 0.0f, -2.0f}, Vec3{-2.0f, 0.0f, 0.0f}}) {
        Claw(at).Attack();
        // A frame after each blow gives the arcs different ages, which makes "the oldest" well
        // defined.
        Frames(1);
    }
    const auto bearings = [this] {
        std::vector<float> shown;
        for (const DamageDirection::Arc& arc : Showing()) {
            const float rounded = std::round(arc.bearing);
            // Straight behind may come out as either end of the range. Folding -180 onto 180
            // before sorting keeps that arc last in the list, and sorting makes the slot order
            // irrelevant.
            shown.push_back(rounded == -180.0f ? 180.0f : rounded);
        }
        std::sort(shown.begin(), shown.end());
        return shown;
    };
    EXPECT_EQ(bearings(), (std::vector<float>{-90.0f, 0.0f, 90.0f, 180.0f}));

    // About 2.1 units away, so within reach. As the fifth arc, at 45 degrees, it takes the place
    // of the one at 90 and the number showing stays at four.
    Claw({1.5f, 0.0f, 1.5f}).Attack();
    EXPECT_EQ(bearings(), (std::vector<float>{-90.0f, 0.0f, 45.0f, 180.0f}))
        << "the blow from the right was the oldest";
}

TEST_F(HudCueTest, BothCuesHoldWhileTheGameIsPaused)
{
    Claw({-2.0f, 0.0f, 0.0f}).Attack();
    marker->Show(HitMarker::Kind::Head);
    Frames(1);
    const float markerAlpha = marker->Alpha();
    const float arcAlpha = Showing().at(0).alpha;
    engine.SetPaused(true);
    // Longer than either cue takes to fade, so unchanged alphas can only come from the pause.
    RunFor(2.0f);
    EXPECT_FLOAT_EQ(marker->Alpha(), markerAlpha);
    ASSERT_EQ(Showing().size(), 1u);
    EXPECT_FLOAT_EQ(Showing()[0].alpha, arcAlpha);
    engine.SetPaused(false);
    // The arc has already aged by a frame before the pause, so one more second is enough to finish
    // its fade.
    RunFor(1.0f);
    EXPECT_FALSE(marker->IsShowing());
    EXPECT_TRUE(Showing().empty());
}

struct BearingCase {
    const char* name;
    float yaw;
    float pitch;
    Vec3 offset;  // from the eye to the point
    float bearing;
};

class BearingTest : public ::testing::TestWithParam<BearingCase> {};

TEST_P(BearingTest, MeasuresYawFromTheEyesForwardOnTheGround)
{
    const BearingCase& c = GetParam();
    Engine engine;
    SceneObject& eye = engine.CreateObject("Eye");
    // Away from the origin, so a calculation that forgot to subtract the eye's position would give
    // wrong bearings.
    const Vec3 from{3.0f, 1.6f, -4.0f};
    eye.transform().SetPositionAndRotation(from, Quat::Euler(c.pitch, c.yaw, 0.0f));
    EXPECT_LT(Gap(DamageDirection::BearingOf(eye.transform(), from + c.offset), c.bearing), 0.5f);
}

// The expected value is the point's bearing in the world minus the yaw: the +z point seen with yaw
// 90 gives 0 - 90 = -90. With yaw 180 it gives -180, which Gap treats as the expected 180. Looking
// straight down is the edge case, because forward then has no length on the ground and the bearing
// must still follow the yaw.
INSTANTIATE_TEST_SUITE_P(
    Bearings, BearingTest,
    ::testing::Values(BearingCase{"Ahead", 0.0f, 0.0f, {0.0f, 0.0f, 5.0f}, 0.0f},
                      BearingCase{"Right", 0.0f, 0.0f, {5.0f, 0.0f, 0.0f}, 90.0f},
                      BearingCase{"Behind", 0.0f, 0.0f, {0.0f, 0.0f, -5.0f}, 180.0f},
                      BearingCase{"Left", 0.0f, 0.0f, {-5.0f, 0.0f, 0.0f}, -90.0f},
                      BearingCase{"AheadLeft", 0.0f, 0.0f, {-5.0f, 0.0f, 5.0f}, -45.0f},
                      BearingCase{"TurnedRightSeesXAhead", 90.0f, 0.0f, {5.0f, 0.0f, 0.0f}, 0.0f},
                      BearingCase{"TurnedRightSeesZLeft", 90.0f, 0.0f, {0.0f, 0.0f, 5.0f}, -90.0f},
                      BearingCase{"TurnedAroundSeesZBehind", 180.0f, 0.0f, {0.0f, 0.0f, 5.0f}, 180.0f},
                      BearingCase{"HeightAndPitchDoNotCount", 0.0f, 60.0f, {5.0f, 3.0f, 0.0f}, 90.0f},
                      BearingCase{"LookingStraightDown", 0.0f, 90.0f, {0.0f, -1.0f, 5.0f}, 0.0f}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace zv::test
