/*
 * Builds a Bullet box from half the scaled size, made positive so a mirroring scale still gives
 * valid extents.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/physics/bullet/BulletConvert.h"

#include <cmath>

namespace zv {

btCollisionShape* BoxCollider::CreateShape(const Vec3& scale) const
{
    const Vec3 half = size.Scaled(scale) * 0.5f;
    return new btBoxShape(physics::ToBt(Vec3{std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)}));
}

} // namespace zv
