#pragma once

#include <filesystem>
#include <string_view>

namespace zv {

class Engine;

// The combat templates: the level guns of guns.json and their bullet, the pooled hit effects and
// decals, oil barrels and what is left of them, explosion volumes, targets, and the monsters of
// monsters.json. The names below are those the shipped data files give.
class CombatContent {
public:
    static constexpr std::string_view kWarden = "Gun.Warden";
    static constexpr std::string_view kHound = "Gun.Hound";
    static constexpr std::string_view kSaw = "Gun.Saw";
    static constexpr std::string_view kLance = "Gun.Lance";
    static constexpr std::string_view kBullet = "Combat.Bullet";
    static constexpr std::string_view kImpactPool = "Combat.ImpactPool";
    static constexpr std::string_view kHitGround = "Combat.HitGround";
    static constexpr std::string_view kHitMetal = "Combat.HitMetal";
    static constexpr std::string_view kHitWater = "Combat.HitWater";
    static constexpr std::string_view kHitMonster = "Combat.HitMonster";
    static constexpr std::string_view kBloodSpray = "Combat.BloodSpray";
    static constexpr std::string_view kDecalHole = "Combat.DecalHole";
    static constexpr std::string_view kDecalMetal = "Combat.DecalMetal";
    static constexpr std::string_view kOilBarrel = "Combat.OilBarrel";
    static constexpr std::string_view kOilBarrelDestroy = "Combat.OilBarrelDestroy";
    static constexpr std::string_view kExplosion = "Combat.Explosion";
    static constexpr std::string_view kTarget = "Combat.Target";
    static constexpr std::string_view kMovingTarget = "Combat.MovingTarget";
    static constexpr std::string_view kTargetMetal = "Combat.TargetMetal";
    static constexpr std::string_view kGhoul = "Monster.Ghoul";
    static constexpr std::string_view kBrute = "Monster.Brute";

    // Registers every combat template, the guns and monsters from the shipped data files; call once
    // at start-up, before level files are read.
    static void RegisterTemplates(Engine& engine);
    // Registers the guns and monsters again from the data files of `assets`, in place, so that what
    // already points at a template keeps pointing at it. Throws DataError when a file is wrong.
    static void RegisterDataTemplates(Engine& engine, const std::filesystem::path& assets);
};

} // namespace zv
