#pragma once

#include "platform/physics/Collider.h"

namespace zv {

// Upright along the object's y axis; `height` is the full height including both caps.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;

protected:
    btCollisionShape* CreateShape(const Vec3& scale) const override;
};

} // namespace zv
