#pragma once

#include "platform/core/Bounds.h"
#include "platform/core/Component.h"
#include "platform/core/Vec3.h"

namespace zv {

class NavigationSystem;
struct GunListScriptable;
struct LevelScriptables;

// Fills the level when it starts: the chosen gun at the origin, one monster per configured entry,
// the collectibles that are scattered on the navigation mesh, and the kill target.
class SpawnManager : public Component {
public:
    static constexpr float kMonsterRadius = 100.0f;
    static constexpr float kCollectibleRadius = 300.0f;
    static constexpr float kClearanceFromOrigin = 30.0f;
    // A mesh with no point far enough from the origin must not hang the level's setup.
    static constexpr int kMaxMonsterDraws = 1000;

    const GunListScriptable* gunList = nullptr;
    const LevelScriptables* levelConfig = nullptr;

    void OnStart() override;

    Vec3 RandomNavmeshLocation(float radius);
    static Vec3 AtTheBaseOfBox(const Bounds& bounds);

private:
    Vec3 MonsterPositionOnMesh();

    NavigationSystem* navigation_ = nullptr;
};

} // namespace zv
