#include "CombatScene.h"

#include "combat/EnemyAi.h"
#include "platform/physics/CapsuleCollider.h"

namespace zv::test {
namespace {

struct DamageCase {
    const char* part;
    std::int32_t damage;
};

class DamageClassTest : public CombatScene, public ::testing::WithParamInterface<DamageCase> {};

// A bullet flies through the physics into one part of a monster with health to spare.
TEST_P(DamageClassTest, ABulletIntoThePartTakesItsDamageClass)
{
    constexpr std::int32_t kHealth = 1000;
    const DamageCase& c = GetParam();
    SceneObject& ghoul = Spawn(CombatContent::kGhoul, {0.0f, 0.0f, 15.0f});
    auto& ai = *ghoul.GetComponent<EnemyAi>();
    ai.health = kHealth;
    Frames(2);
    const Transform& part = *ghoul.transform().FindChild("Model")->FindChild(c.part);
    const auto* limb = part.object().GetComponent<CapsuleCollider>();
    const Vec3 aim = part.TransformPoint(limb != nullptr ? limb->center : Vec3::Zero());
    SceneObject& shot = Launch(aim - Vec3{0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 100.0f});
    Steps(3);
    EXPECT_FALSE(shot.ActiveSelf()) << "the bullet ends in the monster";
    EXPECT_EQ(kHealth - ai.health, c.damage);
    EXPECT_EQ(outcome->EnemyCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Parts, DamageClassTest,
                         ::testing::Values(DamageCase{"Head", 100}, DamageCase{"Body", 25}, DamageCase{"ArmL", 10},
                                           DamageCase{"ArmR", 10}, DamageCase{"LegL", 10}, DamageCase{"LegR", 10}),
                         [](const auto& param) { return std::string(param.param.part); });

} // namespace
} // namespace zv::test
