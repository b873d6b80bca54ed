#pragma once

#include "platform/core/Component.h"
#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"

#include <cstdint>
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

    const std::vector<SceneObject*>& GroundList() const { return playerBulletHitGroundList_; }
    const std::vector<SceneObject*>& MetalList() const { return bulletHitMetalList_; }
    const std::vector<SceneObject*>& WaterList() const { return bulletHitWaterList_; }
    const std::vector<SceneObject*>& EnemyList() const { return bulletHitEnemyList_; }

    // The rotation that carries the world's up axis onto `normal`.
    static Quat UpTo(const Vec3& normal);

    void OnStart() override;
    void OnDestroy() override;

private:
    void Fill(const Template* source, int count, std::vector<SceneObject*>& list);
    static SceneObject* HandOut(std::vector<SceneObject*>& list, std::int32_t& index, const Vec3& pos, const Vec3& rot);

    std::vector<SceneObject*> playerBulletHitGroundList_;
    std::vector<SceneObject*> bulletHitMetalList_;
    std::vector<SceneObject*> bulletHitWaterList_;
    std::vector<SceneObject*> bulletHitEnemyList_;
    std::int32_t indexPlayerGround_ = 0;
    std::int32_t indexMetal_ = 0;
    std::int32_t indexWater_ = 0;
    std::int32_t indexHitEnemy_ = 0;
};

} // namespace zv
