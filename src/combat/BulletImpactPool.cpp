#include "combat/BulletImpactPool.h"

#include "platform/core/Engine.h"

namespace zv {

void BulletImpactPool::OnStart()
{
    if (Instance == nullptr) {
        Instance = this;
    }
    Fill(playerBulletHitGround, kGroundCount, playerBulletHitGroundList_);
    Fill(bulletHitMetal, kMetalCount, bulletHitMetalList_);
    Fill(bulletHitWater, kWaterCount, bulletHitWaterList_);
    Fill(bulletHitEnemy, kEnemyCount, bulletHitEnemyList_);
}

void BulletImpactPool::OnDestroy()
{
    if (Instance == this) {
        Instance = nullptr;
    }
}

void BulletImpactPool::Fill(const Template* source, int count, std::vector<SceneObject*>& list)
{
    if (source == nullptr) {
        return;
    }
    list.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        SceneObject& copy = engine().Instantiate(*source, Vec3::Zero(), Quat::Identity());
        copy.SetActive(false);
        list.push_back(&copy);
    }
}

// An empty list (its template was never set) hands out nothing rather than reading past its end.
SceneObject* BulletImpactPool::HandOut(std::vector<SceneObject*>& list, std::int32_t& index, const Vec3& pos,
                                       const Vec3& rot)
{
    if (list.empty()) {
        return nullptr;
    }
    ++index;
    if (index >= static_cast<std::int32_t>(list.size())) {
        index = 0;
    }
    SceneObject& effect = *list[static_cast<std::size_t>(index)];
    effect.SetActive(true);
    effect.transform().SetPositionAndRotation(pos, UpTo(rot));
    return &effect;
}

SceneObject* BulletImpactPool::GetBulletHitGround(const Vec3& pos, const Vec3& rot)
{
    return HandOut(playerBulletHitGroundList_, indexPlayerGround_, pos, rot);
}

SceneObject* BulletImpactPool::GetBulletHitWater(const Vec3& pos, const Vec3& rot)
{
    return HandOut(bulletHitWaterList_, indexWater_, pos, rot);
}

SceneObject* BulletImpactPool::GetBulletHitMetal(const Vec3& pos, const Vec3& rot)
{
    return HandOut(bulletHitMetalList_, indexMetal_, pos, rot);
}

SceneObject* BulletImpactPool::GetBulletHitEnemy(const Vec3& pos, const Vec3& rot)
{
    return HandOut(bulletHitEnemyList_, indexHitEnemy_, pos, rot);
}

Quat BulletImpactPool::UpTo(const Vec3& normal)
{
    const Vec3 to = normal.Normalized();
    if (to.LengthSquared() == 0.0f) {
        return Quat::Identity();
    }
    const Vec3 up = Vec3::Up();
    const float cosine = up.Dot(to);
    if (cosine < -0.99999f) {
        return Quat::AngleAxis(180.0f, Vec3::Right());
    }
    const Vec3 axis = up.Cross(to);
    return Quat{1.0f + cosine, axis.x, axis.y, axis.z}.Normalized();
}

} // namespace zv
