/*
 * Box-shaped collider whose size holds full edge lengths, before scaling.
 */
#pragma once

#include "platform/physics/Collider.h"

namespace zv {

class BoxCollider : public Collider {
public:
    Vec3 size = Vec3::One();

protected:
    btCollisionShape* CreateShape(const Vec3& scale) const override;
};

} // namespace zv
