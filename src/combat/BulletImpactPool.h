#pragma once

#include "platform/core/Component.h"
#include "platform/core/Quat.h"
#include "platform/core/RecyclingPool.h"
#include "platform/core/Vec3.h"

#include <vector>

namespace zv {

class SceneObject;
struct Template;

// The level's hit effects, made once at start and handed out in turn: switched on, moved to the
// contact and turned so that their up axis follows the surface normal.
class BulletImpactPool : public Component {
public:
    static constexpr int kGroundCount = 40;
    static constexpr int kMetalCount = 20;
    static constexpr int kWaterCount = 20;
    static constexpr int kEnemyCount = 10;

    static inline BulletImpactPool* Instance = nullptr;

    const Template* playerBulletHitGround = nullptr;
    const Template* bulletHitMetal = nullptr;
    const Template* bulletHitWater = nullptr;
    const Template* bulletHitEnemy = nullptr;

    SceneObject* GetBulletHitGround(const Vec3& pos, const Vec3& rot);
    SceneObject* GetBulletHitWater(const Vec3& pos, const Vec3& rot);
    SceneObject* GetBulletHitMetal(const Vec3& pos, const Vec3& rot);
    SceneObject* GetBulletHitEnemy(const Vec3& pos, const Vec3& rot);

    const std::vector<SceneObject*>& GroundList() const { return ground_.Items(); }
    const std::vector<SceneObject*>& MetalList() const { return metal_.Items(); }
    const std::vector<SceneObject*>& WaterList() const { return water_.Items(); }
    const std::vector<SceneObject*>& EnemyList() const { return enemy_.Items(); }

    // The rotation that carries the world's up axis onto `normal`.
    static Quat UpTo(const Vec3& normal);

    void OnStart() override;
    void OnDestroy() override;

private:
    // Each list's first hand-out is its second effect; the first one comes after the last.
    static constexpr std::size_t kFirstSlot = 1;

    void Fill(const Template* source, RecyclingPool<SceneObject*>& pool);
    static SceneObject* HandOut(RecyclingPool<SceneObject*>& pool, const Vec3& pos, const Vec3& rot);

    RecyclingPool<SceneObject*> ground_{kGroundCount, kFirstSlot};
    RecyclingPool<SceneObject*> metal_{kMetalCount, kFirstSlot};
    RecyclingPool<SceneObject*> water_{kWaterCount, kFirstSlot};
    RecyclingPool<SceneObject*> enemy_{kEnemyCount, kFirstSlot};
};

} // namespace zv
