/*
 * Builds an upright Bullet capsule whose cylinder part is the scaled height less both caps, never
 * below zero.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/physics/bullet/BulletConvert.h"

#include <algorithm>

namespace zv {

btCollisionShape* CapsuleCollider::CreateShape(const Vec3& scale) const
{
    const float r = std::max(radius * std::max(scale.x, scale.z), 1e-4f);
    const float h = height * scale.y;
    return new btCapsuleShape(r, std::max(h - 2.0f * r, 0.0f));
}

} // namespace zv
