#pragma once

#include "platform/core/Vec3.h"

#include <algorithm>

namespace zv {

// Axis-aligned box given by its minimum and maximum corners.
struct Bounds {
    Vec3 min;
    Vec3 max;

    constexpr Vec3 Center() const { return (min + max) * 0.5f; }
    constexpr Vec3 Size() const { return max - min; }

    constexpr bool Contains(const Vec3& p) const
    {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }

    // The point of the box nearest `p`: `p` itself when inside.
    constexpr Vec3 Nearest(const Vec3& p) const
    {
        return {std::clamp(p.x, min.x, max.x), std::clamp(p.y, min.y, max.y), std::clamp(p.z, min.z, max.z)};
    }

    constexpr void Encapsulate(const Vec3& p)
    {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
};

} // namespace zv
