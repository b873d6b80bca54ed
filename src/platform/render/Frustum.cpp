/*
 * Takes the six clip planes straight from a view-projection matrix and tests spheres against them
 * one plane at a time.
 */
#include "platform/render/Frustum.h"

#include <cmath>

namespace zv {

Frustum::Frustum(const Mat4& viewProjection)
{
    for (int i = 0; i < 6; ++i) {
        const int axis = i / 2;
        const float sign = i % 2 == 0 ? 1.0f : -1.0f;
        auto& plane = planes_[static_cast<std::size_t>(i)];
        for (int c = 0; c < 4; ++c) {
            // Inside the view −w ≤ x ≤ w, and likewise for y and z, so w + x ≥ 0 is one plane and
            // w − x ≥ 0 its opposite.
            plane[static_cast<std::size_t>(c)] = viewProjection.At(3, c) + sign * viewProjection.At(axis, c);
        }
    }
}

bool Frustum::Sees(const Vec3& centre, float radius) const
{
    for (const auto& p : planes_) {
        // The planes are not normalised, so the radius is scaled by the normal's length instead.
        const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        if (p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] < -radius * length) {
            return false;
        }
    }
    return true;
}

} // namespace zv
