/*
 * Spawns one object from each listed combat template into the scene, fires the gun for a second
 * and fails on any line logged at error level. The list is also checked against the engine's
 * template registry, so the two have to change together.
 */
#include "CombatScene.h"

#include "combat/EnemyAi.h"

namespace zv::test {
namespace {

class TemplateTest : public CombatScene {};

TEST_F(TemplateTest, EveryCombatTemplateInstantiatesAndRunsWithoutErrors)
{
    CapturingLogSink log;
    const ScopedLogSink scope(log);
    const std::string_view names[] = {
        CombatContent::kWarden,     CombatContent::kHound,        CombatContent::kSaw,         CombatContent::kLance,
        CombatContent::kBullet,     CombatContent::kImpactPool,   CombatContent::kHitGround,   CombatContent::kHitMetal,
        CombatContent::kHitWater,   CombatContent::kHitMonster,   CombatContent::kBloodSpray,   CombatContent::kDecalHole,   CombatContent::kDecalMetal,
        CombatContent::kOilBarrel,  CombatContent::kOilBarrelDestroy, CombatContent::kExplosion, CombatContent::kTarget,
        CombatContent::kMovingTarget, CombatContent::kTargetMetal, CombatContent::kGhoul,      CombatContent::kBrute,
    };
    float x = -30.0f;
    // The 21 names go 3 units apart, from x = -30 to x = 30.
    for (const std::string_view name : names) {
        Spawn(name, {x, 0.0f, 30.0f});
        x += 3.0f;
    }
    int registered = 0;
    // Counts the registered names by prefix, so a new "Combat.", "Monster." or "Gun." template
    // fails here until it joins the list.
    for (const std::string& name : engine.templates().Names()) {
        registered += name.starts_with("Combat.") || name.starts_with("Monster.") || name.starts_with("Gun.") ? 1 : 0;
    }
    EXPECT_EQ(registered, static_cast<int>(std::size(names)));
    Frames(1);
    controller->onFireDown();
    RunFor(1.0f);
    for (const auto& line : log.Lines()) {
        EXPECT_NE(line.level, LogLevel::Error) << line.text;
    }
}

} // namespace
} // namespace zv::test
