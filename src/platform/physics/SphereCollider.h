#pragma once

#include "platform/physics/Collider.h"

namespace zv {

// Non-uniform scale uses the largest axis.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    // Takes effect at the next step, keeping overlaps that persist across the change.
    void SetRadius(float r);

protected:
    btCollisionShape* CreateShape(const Vec3& scale) const override;
    bool ResizeShape(btCollisionShape& shape, const Vec3& scale) const override;
};

} // namespace zv
