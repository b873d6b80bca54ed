/*
 * Makes Bullet spheres from a radius and a scale, and resizes an existing shape in place when it
 * is already a sphere.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/physics/bullet/BulletConvert.h"

#include <algorithm>

namespace zv {

namespace {
// Radius 0.5 at scale (1, 3, 2) gives 1.5; the floor keeps a zero radius or scale from making an
// empty shape.
float ScaledRadius(float radius, const Vec3& scale) { return std::max(radius * std::max({scale.x, scale.y, scale.z}), 1e-4f); }
} // namespace

void SphereCollider::SetRadius(float r)
{
    if (r == radius) {
        return;
    }
    radius = r;
    ShapeChanged();
}

btCollisionShape* SphereCollider::CreateShape(const Vec3& scale) const { return new btSphereShape(ScaledRadius(radius, scale)); }

bool SphereCollider::ResizeShape(btCollisionShape& shape, const Vec3& scale) const
{
    if (shape.getShapeType() != SPHERE_SHAPE_PROXYTYPE) {
        return false;
    }
    static_cast<btSphereShape&>(shape).setUnscaledRadius(ScaledRadius(radius, scale));
    return true;
}

} // namespace zv
