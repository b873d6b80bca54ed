#pragma once

#include "platform/core/Vec3.h"

#include <vector>

namespace zv {

class BenchWorld;
class EnemyAi;
struct LevelFile;

// A level in full chase: the player stands in the level's largest danger zone and `monsters`
// monsters, the two kinds taking turns, stand on the navigation mesh around the player, near
// enough (beyond the strike range, within the attack range) that every one chases from its next step.
class ChaseSetup {
public:
    static constexpr float kInnerRadius = 3.6f;
    static constexpr float kOuterRadius = 9.4f;

    // Before the level is loaded: the level spawns this many monsters and the player starts in the zone.
    static void Prepare(BenchWorld& world, LevelFile& level, int monsters);
    // Loads the prepared level and gathers its monsters around the player.
    static void Start(BenchWorld& world, const LevelFile& level);

    static std::vector<EnemyAi*> Monsters(BenchWorld& world);
    static int Chasing(BenchWorld& world);

private:
    static Vec3 ZoneFloor(const LevelFile& level);
};

} // namespace zv
