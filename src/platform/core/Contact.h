#pragma once

#include "platform/core/Vec3.h"

#include <span>

namespace zv {

class Collider;
class SceneObject;

struct ContactPoint {
    Vec3 point;
    Vec3 normal;  // points from the other collider towards the receiving one
};

// What a solid-contact callback receives: the other side and where they touch.
struct Contact {
    Collider* collider = nullptr;        // the other collider
    SceneObject* object = nullptr;       // the other collider's object
    std::span<const ContactPoint> points;
    Vec3 relativeVelocity;
};

} // namespace zv
