#include "support/AllocationCounter.h"
#include "ChaseScene.h"
#include "ChaseSetup.h"
#include "combat/EnemyAi.h"
#include "combat/MachineGunShooter.h"
#include "level/InteractionController.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace zv {

namespace {

constexpr int kMonsters = 30;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMeasuredFrames = 600;
// High enough that no monster dies while it is measured: the fight stays the same fight.
constexpr std::int32_t kUnkillable = 1000000;

std::int64_t DamageDealt(const std::vector<EnemyAi*>& monsters)
{
    std::int64_t dealt = 0;
    for (const EnemyAi* monster : monsters) {
        dealt += kUnkillable - monster->health;
    }
    return dealt;
}

// Steady combat: the monsters chasing and striking, the machine gun held down (magazines and reloads
// included), its bullets hitting monsters, the volley hitting the walls. Every call of the global
// operator new on the main thread during the measured frames is counted; the first ones are traced.
void BM_FrameAllocations(benchmark::State& state)
{
    ChaseScene scene(kMonsters, ChaseScene::Gun::MachineGun);
    const std::vector<EnemyAi*> monsters = ChaseSetup::Monsters(scene.world());
    for (EnemyAi* monster : monsters) {
        monster->health = kUnkillable;
    }
    auto* gun = InteractionController::Instance->object().GetComponentInChildren<MachineGunShooter>();
    if (gun == nullptr) {
        state.SkipWithError("the player carries no machine gun");
        return;
    }
    gun->Fire();
    scene.WarmUp();
    const std::int64_t damageBefore = DamageDealt(monsters);

    std::uint64_t allocations = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        AllocationCounter::Arm();
        for (int i = 0; i < kMeasuredFrames; ++i) {
            scene.engine().RunFrame(kFrame);
            scene.volley().Refire(scene.engine().clock.time);
        }
        AllocationCounter::Disarm();
        allocations += AllocationCounter::Count();
        frames += kMeasuredFrames;
    }
    static bool traced = false;
    if (allocations > 0 && !traced) {
        traced = true;
        AllocationCounter::PrintTraces();
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["allocs"] = static_cast<double>(allocations);
    state.counters["damage"] = static_cast<double>(DamageDealt(monsters) - damageBefore);
    state.counters["chasing"] = ChaseSetup::Chasing(scene.world());
}

} // namespace

BENCHMARK(BM_FrameAllocations)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace zv
