#pragma once

#include "platform/core/Vec3.h"

namespace zv {

class Collider;
class Transform;

struct RaycastHit {
    Collider* collider = nullptr;
    Transform* transform = nullptr;  // the rigid body's object when the collider belongs to one
    Vec3 point;
    Vec3 normal;
    float distance = 0.0f;
};

} // namespace zv
