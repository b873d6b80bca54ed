#pragma once

#include "platform/core/Vec3.h"
#include "platform/render/Mat4.h"

#include <array>

namespace zv {

// The six planes of a view-projection matrix, pointing inwards.
class Frustum {
public:
    explicit Frustum(const Mat4& viewProjection);

    // False only when the sphere lies wholly outside one plane; a sphere across a corner outside
    // them all still counts as seen, which costs a draw but never loses one.
    bool Sees(const Vec3& centre, float radius) const;

private:
    std::array<std::array<float, 4>, 6> planes_{};
};

} // namespace zv
