/*
 * Places the gun, monsters and collectibles, then tells UIManager how many kills win the level.
 * Monsters go either to random navigation mesh points or to tagged boxes, as levelConfig chooses.
 * gunList and levelConfig must be set before OnStart, which uses both without a check.
 */
#include "level/SpawnManager.h"

#include "game/GameManager.h"
#include "game/GunListScriptable.h"
#include "game/LevelScriptables.h"
#include "level/UIManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/BoxCollider.h"

namespace zv {

void SpawnManager::OnStart()
{
    navigation_ = engine().FindSystem<NavigationSystem>();
    Engine& e = engine();

    // at() throws if currentGun lies outside the list, instead of reading past its end.
    const GunScriptable& gun = gunList->guns.at(static_cast<std::size_t>(GameManager::currentGun));
    e.Instantiate(*gun.gameGun, Vec3::Zero(), Quat::Identity());

    if (levelConfig->enemyOnNavMesh) {
        for (const Template* enemy : levelConfig->enemies) {
            e.Instantiate(*enemy, MonsterPositionOnMesh(), Quat::Identity());
        }
    } else {
        const std::vector<SceneObject*> boxes = e.FindObjectsWithTag("EnemySpawnArea");
        for (const Template* enemy : levelConfig->enemies) {
            // Each monster draws its box afresh, so two can share one and start at the same point.
            const SceneObject& box = *boxes[static_cast<std::size_t>(e.random().Range(0, static_cast<int>(boxes.size())))];
            const BoxCollider* collider = box.GetComponent<BoxCollider>();
            e.Instantiate(*enemy, AtTheBaseOfBox(collider->WorldBounds()), Quat::Identity());
        }
    }

    for (const CollectItem& item : levelConfig->collectItems) {
        for (std::int32_t i = 0; i < item.collectCount; ++i) {
            if (item.spawnToolItemsOnNavmesh) {
                e.Instantiate(*item.itemPrefab, RandomNavmeshLocation(kCollectibleRadius), Quat::Identity());
            }
        }
    }

    if (UIManager::Instance != nullptr) {
        UIManager::Instance->SetShouldKillCount(static_cast<std::int32_t>(levelConfig->enemies.size()));
    }
}

Vec3 SpawnManager::MonsterPositionOnMesh()
{
    Vec3 farthest;
    for (int draw = 0; draw < kMaxMonsterDraws; ++draw) {
        const Vec3 candidate = RandomNavmeshLocation(kMonsterRadius);
        // The distance is from the world origin, not from this object. A failed mesh query returns
        // zero, so it fails this test and simply uses up a draw.
        if (candidate.Length() > kClearanceFromOrigin) {
            return candidate;
        }
        if (candidate.Length() > farthest.Length()) {
            farthest = candidate;
        }
    }
    Log::Info("level setup: no navigation mesh point more than 30 units from the origin in " +
              std::to_string(kMaxMonsterDraws) + " draws; placing a monster at the farthest one drawn");
    return farthest;
}

Vec3 SpawnManager::RandomNavmeshLocation(float radius)
{
    // The draw is centred on this object, and the same radius is then given to the mesh query.
    const Vec3 candidate = transform().Position() + engine().random().InsideUnitSphere() * radius;
    Vec3 found;
    if (navigation_ != nullptr && navigation_->SamplePosition(candidate, radius, 1, found)) {
        return found;
    }
    return Vec3::Zero();
}

Vec3 SpawnManager::AtTheBaseOfBox(const Bounds& bounds)
{
    // Centred in x and z, 0.1 above the floor: a box from (0, 0, 0) to (4, 3, 2) gives (2, 0.1,
    // 1).
    return {(bounds.min.x + bounds.max.x) / 2.0f, bounds.min.y + 0.1f, (bounds.min.z + bounds.max.z) / 2.0f};
}

} // namespace zv
