/*
 * Gives points along a line; At measures true distance only while direction has unit length.
 */
#pragma once

#include "platform/core/Vec3.h"

namespace zv {

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length

    constexpr Vec3 At(float distance) const { return origin + direction * distance; }
};

} // namespace zv
