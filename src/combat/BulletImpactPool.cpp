/*
 * Fills four rings of switched-off effects at start and lends them out by turn. Each getter picks
 * its ring, and HandOut switches the next effect on and places it, with UpTo turning the surface
 * normal into a rotation. Nothing here takes an effect back, so a caller holds a pointer to an
 * object the ring will use again.
 */
#include "combat/BulletImpactPool.h"

#include "platform/core/Engine.h"

namespace zv {

void BulletImpactPool::OnStart()
{
    if (Instance == nullptr) {
        Instance = this;
    }
    Fill(playerBulletHitGround, ground_);
    Fill(bulletHitMetal, metal_);
    Fill(bulletHitWater, water_);
    Fill(bulletHitEnemy, enemy_);
}

void BulletImpactPool::OnDestroy()
{
    // A second pool going away must not clear a pointer that belongs to the first.
    if (Instance == this) {
        Instance = nullptr;
    }
}

void BulletImpactPool::Fill(const Template* source, RecyclingPool<SceneObject*>& pool)
{
    if (source == nullptr) {
        return;
    }
    while (pool.Size() < pool.Capacity()) {
        SceneObject& copy = engine().Instantiate(*source, Vec3::Zero(), Quat::Identity());
        copy.SetActive(false);
        pool.Add(&copy);
    }
}

// An empty list (its template was never set) hands out nothing rather than reading past its end.
SceneObject* BulletImpactPool::HandOut(RecyclingPool<SceneObject*>& pool, const Vec3& pos, const Vec3& rot)
{
    const std::optional<std::size_t> slot = pool.TakeTurn();
    if (!slot) {
        return nullptr;
    }
    SceneObject& effect = *pool[*slot];
    effect.SetActive(true);
    effect.transform().SetPositionAndRotation(pos, UpTo(rot));
    return &effect;
}

SceneObject* BulletImpactPool::GetBulletHitGround(const Vec3& pos, const Vec3& rot)
{
    return HandOut(ground_, pos, rot);
}

SceneObject* BulletImpactPool::GetBulletHitWater(const Vec3& pos, const Vec3& rot)
{
    return HandOut(water_, pos, rot);
}

SceneObject* BulletImpactPool::GetBulletHitMetal(const Vec3& pos, const Vec3& rot)
{
    return HandOut(metal_, pos, rot);
}

SceneObject* BulletImpactPool::GetBulletHitEnemy(const Vec3& pos, const Vec3& rot)
{
    return HandOut(enemy_, pos, rot);
}

Quat BulletImpactPool::UpTo(const Vec3& normal)
{
    const Vec3 to = normal.Normalized();
    if (to.LengthSquared() == 0.0f) {
        return Quat::Identity();
    }
    const Vec3 up = Vec3::Up();
    const float cosine = up.Dot(to);
    // Facing straight down, the cross product with up vanishes and names no turning axis, so a
    // half turn about the right axis stands in.
    if (cosine < -0.99999f) {
        return Quat::AngleAxis(180.0f, Vec3::Right());
    }
    const Vec3 axis = up.Cross(to);
    // Normalising (1 + cosine, cross product) gives the half-angle quaternion without
    // trigonometry. For a vertical wall the cosine is 0 and the axis has length 1, so both parts
    // scale to 0.707: a turn of 90 degrees.
    return Quat{1.0f + cosine, axis.x, axis.y, axis.z}.Normalized();
}

} // namespace zv
