#pragma once

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"

#include <array>

namespace zv {

// 4×4 float matrix stored column-major (m[column * 4 + row]), as glUniformMatrix4fv expects with
// transpose off. Points are column vectors: (a * b) applies b first.
struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static constexpr Mat4 Identity() { return {}; }
    static Mat4 Translation(const Vec3& t);
    static Mat4 Rotation(const Quat& q);
    static Mat4 Scale(const Vec3& s);
    // Scale first, then rotation, then translation: a transform's local-to-world matrix.
    static Mat4 TRS(const Vec3& t, const Quat& q, const Vec3& s);
    // World to view for an eye at `position` turned by `rotation`; view space keeps our axes
    // (x right, y up, z forward).
    static Mat4 View(const Vec3& position, const Quat& rotation);
    // View to OpenGL clip space for a view space that looks along +z: depth `near` maps to −1 and
    // `far` to +1 in normalised device coordinates, and clip w is the view depth.
    static Mat4 Perspective(float verticalFovDegrees, float aspect, float near, float far);

    constexpr float At(int row, int column) const { return m[static_cast<std::size_t>(column * 4 + row)]; }
    constexpr float& At(int row, int column) { return m[static_cast<std::size_t>(column * 4 + row)]; }
    const float* Data() const { return m.data(); }

    Mat4 operator*(const Mat4& o) const;
    // (x, y, z, w) times this matrix; the result's four components.
    std::array<float, 4> Apply(const Vec3& v, float w) const;
    // The point with w = 1, divided by the resulting w.
    Vec3 TransformPoint(const Vec3& p) const;
};

} // namespace zv
