/*
 * Drives monsters through noticing, chasing, being hit and dying, and checks blows and explosions
 * against them. A test spawns a monster, then changes the player's state or calls the damage
 * methods directly, and reads the result from the AI, its agent and animator, and the scene's kill
 * count. Physics steps make the AI decide and set triggers, while frames let the animator use them
 * up, so Steps and Frames are not interchangeable here. The two kinds die differently: the ghoul
 * switches its animator off and hands its parts to physics, the brute stays kinematic and plays a
 * death state.
 */
#include "CombatScene.h"

#include "combat/EnemyAi.h"
#include "combat/EnemyAttack.h"
#include "combat/ExplosionBehaviour.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"

#include <cmath>

namespace zv::test {
namespace {

class MonsterTest : public CombatScene {
protected:
    // Runs one frame before returning, so the monster has been updated once when the test starts
    // to act on it.
    EnemyAi& Monster(std::string_view name, const Vec3& at)
    {
        SceneObject& monster = Spawn(name, at);
        Frames(1);
        return *monster.GetComponent<EnemyAi>();
    }

    static Animator& AnimatorOf(const EnemyAi& ai) { return *ai.animator; }
};

struct NoticeCase {
    float distance;
    bool chases;
};

class NoticeTest : public MonsterTest, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(NoticeTest, WanderingMonsterInADangerZoneNoticesBetweenKillAndAttackRange)
{
    const NoticeCase& c = GetParam();
    EnemyAi& ai = Monster(CombatContent::kGhoul, {c.distance, 0.0f, 0.0f});
    player->inDangerZone = true;
    Steps(2);
    EXPECT_EQ(ai.attackMode, c.chases);
    if (c.chases) {
        // The chase speed is checked as a range, not as one value; a monster that has not noticed
        // keeps its `agentSpeed`.
        EXPECT_GE(ai.agent->speed, 5.0f);
        EXPECT_LE(ai.agent->speed, 7.0f);
        // Either of two shrieks may play, so the sum has to be exactly one.
        EXPECT_EQ(PlaysOf("ghoul shriek 1") + PlaysOf("ghoul shriek 2"), 1);
    } else {
        EXPECT_FLOAT_EQ(ai.agent->speed, ai.agentSpeed);
    }
}

// Too near at 2, in between at 5, too far at 11.
INSTANTIATE_TEST_SUITE_P(Ranges, NoticeTest,
                         ::testing::Values(NoticeCase{2.0f, false}, NoticeCase{5.0f, true}, NoticeCase{11.0f, false}));

TEST_F(MonsterTest, ShotOutsideEveryDangerZoneChasesWithOneRun)
{
    EnemyAi& ai = Monster(CombatContent::kGhoul, {0.0f, 0.0f, 20.0f});
    ASSERT_FALSE(player->inDangerZone);
    ai.GetDamage(25, false);
    EXPECT_EQ(ai.health, 75);
    EXPECT_TRUE(ai.attackMode);
    // No frame has run since the damage, so the trigger is still pending. After the frames below
    // it has been used up, and it stays clear because the chase outside a danger zone does not set
    // it again.
    EXPECT_TRUE(AnimatorOf(ai).IsTriggerSet("Run"));
    Frames(30);
    EXPECT_EQ(AnimatorOf(ai).CurrentState(), "Run");
    EXPECT_FALSE(AnimatorOf(ai).IsTriggerSet("Run"));
    EXPECT_FALSE(AnimatorOf(ai).IsTriggerSet("Attack"));
    EXPECT_LT(Vec3::Distance(ai.agent->Destination(), player->playerPosition), 0.5f);
    EXPECT_LT(ai.transform().Position().z, 19.0f);

    // In a danger zone again, the chase sets "Run" in every step.
    player->inDangerZone = true;
    Steps(1);
    EXPECT_TRUE(AnimatorOf(ai).IsTriggerSet("Run"));
}

TEST_F(MonsterTest, ChasingMonsterHitAgainPlaysHitAndKeepsItsSpeed)
{
    EnemyAi& ai = Monster(CombatContent::kBrute, {0.0f, 0.0f, 20.0f});
    ai.GetDamage(25, false);
    // Taken after the first hit, which starts the chase. The second hit must leave it alone, so a
    // speed chosen anew would show up here.
    const float chaseSpeed = ai.agent->speed;
    Frames(5);
    ai.GetDamage(25, false);
    EXPECT_TRUE(AnimatorOf(ai).IsTriggerSet("Hit"));
    Frames(1);
    EXPECT_EQ(AnimatorOf(ai).CurrentState(), "Hit");
    EXPECT_FLOAT_EQ(ai.agent->speed, chaseSpeed);
}

TEST_F(MonsterTest, BruteDiesByItsDeathStateAndStaysThere)
{
    EnemyAi& ai = Monster(CombatContent::kBrute, {0.0f, 0.0f, 20.0f});
    ai.GetDamage(200, false);
    EXPECT_EQ(outcome->EnemyCount(), 1);
    EXPECT_EQ(outcome->killMessage->text, "");
    EXPECT_FALSE(ai.agent->enabled());
    // Holds without a frame in between: the state is entered by the damage call itself and does
    // not wait for a trigger.
    EXPECT_EQ(AnimatorOf(ai).CurrentState(), "Death");
    // A stale trigger finds no way out of "Death".
    AnimatorOf(ai).SetTrigger("Run");
    AnimatorOf(ai).SetTrigger("Hit");
    // Damage to a dead monster must not count as a second kill, even with the other flag value.
    ai.GetDamage(25, true);
    RunFor(1.5f);
    EXPECT_EQ(AnimatorOf(ai).CurrentState(), "Death");
    EXPECT_EQ(outcome->EnemyCount(), 1);
}

TEST_F(MonsterTest, GhoulRagdollFallsWhenItDies)
{
    EnemyAi& ai = Monster(CombatContent::kGhoul, {0.0f, 0.0f, 20.0f});
    Transform& head = *ai.transform().FindChild("Model")->FindChild("Head");
    auto& headBody = *head.object().GetComponent<RigidBody>();
    EXPECT_TRUE(headBody.isKinematic);
    const float standing = head.Position().y;
    ai.GetDamage(100, false);
    // A running animator would go on posing the parts that physics now moves, so it has to be off
    // once the bodies stop being kinematic.
    EXPECT_FALSE(AnimatorOf(ai).enabled());
    EXPECT_FALSE(headBody.isKinematic);
    RunFor(2.0f);
    EXPECT_LT(head.Position().y, standing - 0.8f);
    // The lower bound catches a head that drops through the floor.
    EXPECT_GT(head.Position().y, -0.1f);
}

TEST_F(MonsterTest, GhoulRagdollFallsApartAndAnExplosionPushesItsParts)
{
    EnemyAi& ai = Monster(CombatContent::kGhoul, {0.0f, 0.0f, 20.0f});
    Transform& model = *ai.transform().FindChild("Model");
    Transform& head = *model.FindChild("Head");
    Transform& leg = *model.FindChild("LegL");
    const float apart = Vec3::Distance(head.Position(), leg.Position());
    ai.GetDamage(100, false);
    RunFor(2.0f);
    // The absolute value is used because the parts may end up nearer together or further apart
    // than they stood.
    EXPECT_GT(std::abs(Vec3::Distance(head.Position(), leg.Position()) - apart), 0.2f);

    auto& headBody = *head.object().GetComponent<RigidBody>();
    const Vec3 resting = headBody.Velocity();
    // The blast is centred one unit behind the head on the -z side, so the push has to point to
    // +z, with some lift as well.
    ai.AddExplosion(head.Position() + Vec3{0.0f, 0.0f, -1.0f});
    Steps(1);
    EXPECT_GT(headBody.Velocity().z - resting.z, 0.25f);
    EXPECT_GT(headBody.Velocity().y - resting.y, 0.1f);
}

TEST_F(MonsterTest, BruteBodyStaysKinematicAndFollowsItsDeathPose)
{
    EnemyAi& ai = Monster(CombatContent::kBrute, {0.0f, 0.0f, 20.0f});
    Transform& head = *ai.transform().FindChild("Model")->FindChild("Head");
    ai.GetDamage(200, false);
    RunFor(1.5f);
    const Vec3 lying = head.Position();
    RaycastHit hit;
    // The ray starts 2 above the head's centre and is 1.9 long, so it ends 0.1 above that centre.
    // It can hit only if the collider has moved with the pose and its surface reaches higher than
    // that.
    ASSERT_TRUE(engine.FindSystem<PhysicsWorld>()->Raycast(lying + Vec3{0.0f, 2.0f, 0.0f}, -Vec3::Up(), 1.9f, hit));
    EXPECT_EQ(hit.collider->object().tag, "MonsterHead");
    EXPECT_TRUE(head.object().GetComponent<RigidBody>()->isKinematic);
}

TEST_F(MonsterTest, ExplosionVolumeKillsOnceAndShrinksToNothingInTwoSeconds)
{
    EnemyAi& ai = Monster(CombatContent::kGhoul, {0.0f, 0.0f, 20.0f});
    SceneObject& blast = Spawn(CombatContent::kExplosion, ai.transform().Position());
    auto& sphere = *blast.GetComponentInChildren<SphereCollider>();
    EXPECT_FLOAT_EQ(sphere.radius, 4.0f);
    // The blast takes effect in physics steps; two of them must give one kill and no headshot
    // message.
    Steps(2);
    EXPECT_LE(ai.health, 0);
    EXPECT_EQ(outcome->EnemyCount(), 1);
    EXPECT_EQ(outcome->killMessage->text, "");

    RunFor(1.0f);
    // Shrinks by 2 units a second from 4, so about 2 remain after one second and none after two.
    EXPECT_NEAR(sphere.radius, 2.0f, 0.1f);
    RunFor(1.05f);
    EXPECT_LE(sphere.radius, 0.0f);
    RunFor(0.5f);
    EXPECT_LE(sphere.radius, 0.0f);
    // Together with the line above this demands exactly 0: the radius must stop there and not go
    // negative.
    EXPECT_GE(sphere.radius, 0.0f);
}

TEST_F(MonsterTest, BlowLandsWithinThreeUnitsOfTheHitBox)
{
    SceneObject& claw = engine.CreateObject("Claw");
    claw.transform().SetPosition({2.0f, 0.0f, 4.0f});
    auto& attack = claw.AddComponent<EnemyAttack>();
    Frames(1);
    const float full = player->Health();

    // The position is written directly and no frame runs before the attack, so nothing can
    // overwrite it. The claw is at x 2, so this is 3.01 units away and misses; 5.0 is exactly 3
    // and hits, so the limit is inclusive.
    player->playerPosition = {5.01f, 0.0f, 4.0f};
    attack.Attack();
    EXPECT_FLOAT_EQ(player->Health(), full);
    player->playerPosition = {5.0f, 0.0f, 4.0f};
    attack.Attack();
    // Damage grows with the hardness setting: 34 at 0, 68 at 1.
    EXPECT_FLOAT_EQ(player->Health(), full - 34.0f * static_cast<float>(player->Hardness() + 1));
}

TEST_F(MonsterTest, ChasingMonsterReachesAndStrikesThePlayerInADangerZone)
{
    EnemyAi& ai = Monster(CombatContent::kGhoul, {0.0f, 0.0f, 8.0f});
    player->inDangerZone = true;
    // Even at the slowest chase speed of 5, the 8 units take 1.6 s, which leaves time for a blow
    // to land.
    RunFor(4.0f);
    EXPECT_TRUE(ai.attackMode);
    EXPECT_LT(player->Health(), 80.0f);
}

} // namespace
} // namespace zv::test
