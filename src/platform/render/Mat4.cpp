/*
 * Builds the matrices that take a point from an object's space through world and view space to
 * clip space, and multiplies and applies them. The builders overwrite entries of the identity that
 * a new Mat4 holds, so what they leave alone stays neutral.
 */
#include "platform/render/Mat4.h"

#include <cmath>
#include <numbers>

namespace zv {

Mat4 Mat4::Translation(const Vec3& t)
{
    Mat4 r;
    r.At(0, 3) = t.x;
    r.At(1, 3) = t.y;
    r.At(2, 3) = t.z;
    return r;
}

Mat4 Mat4::Rotation(const Quat& q)
{
    // The images of the three axes are the columns of a rotation matrix.
    const Vec3 x = q * Vec3::Right();
    const Vec3 y = q * Vec3::Up();
    const Vec3 z = q * Vec3::Forward();
    Mat4 r;
    r.At(0, 0) = x.x; r.At(1, 0) = x.y; r.At(2, 0) = x.z;
    r.At(0, 1) = y.x; r.At(1, 1) = y.y; r.At(2, 1) = y.z;
    r.At(0, 2) = z.x; r.At(1, 2) = z.y; r.At(2, 2) = z.z;
    return r;
}

Mat4 Mat4::Scale(const Vec3& s)
{
    Mat4 r;
    r.At(0, 0) = s.x;
    r.At(1, 1) = s.y;
    r.At(2, 2) = s.z;
    return r;
}

Mat4 Mat4::TRS(const Vec3& t, const Quat& q, const Vec3& s)
{
    // Scaling the columns gives Rotation × Scale without a full product.
    Mat4 r = Rotation(q);
    for (int row = 0; row < 3; ++row) {
        r.At(row, 0) *= s.x;
        r.At(row, 1) *= s.y;
        r.At(row, 2) *= s.z;
    }
    r.At(0, 3) = t.x;
    r.At(1, 3) = t.y;
    r.At(2, 3) = t.z;
    return r;
}

Mat4 Mat4::View(const Vec3& position, const Quat& rotation)
{
    // The eye's own matrix is translation × rotation, so its inverse undoes the translation first
    // and the rotation second.
    const Quat inverse = rotation.Inverse();
    return Rotation(inverse) * Translation(-position);
}

Mat4 Mat4::Perspective(float verticalFovDegrees, float aspect, float near, float far)
{
    const float halfAngle = verticalFovDegrees * std::numbers::pi_v<float> / 360.0f;
    const float focal = 1.0f / std::tan(halfAngle);
    Mat4 r;
    // The identity's 1 at (3, 3) must go, or clip w would be the depth plus one.
    r.m.fill(0.0f);
    r.At(0, 0) = focal / aspect;
    r.At(1, 1) = focal;
    // With near 1 and far 3 these are 2 and −3: depth 1 gives (2 − 3) / 1 = −1, and depth 3 gives
    // (6 − 3) / 3 = 1.
    r.At(2, 2) = (far + near) / (far - near);
    r.At(2, 3) = -2.0f * far * near / (far - near);
    r.At(3, 2) = 1.0f;
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const
{
    Mat4 r;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += At(row, k) * o.At(k, column);
            }
            r.At(row, column) = sum;
        }
    }
    return r;
}

std::array<float, 4> Mat4::Apply(const Vec3& v, float w) const
{
    std::array<float, 4> out{};
    for (int row = 0; row < 4; ++row) {
        out[static_cast<std::size_t>(row)] = At(row, 0) * v.x + At(row, 1) * v.y + At(row, 2) * v.z + At(row, 3) * w;
    }
    return out;
}

Vec3 Mat4::TransformPoint(const Vec3& p) const
{
    const auto c = Apply(p, 1.0f);
    // A w of almost zero has no finite point, so the coordinates are then left undivided.
    const float w = std::fabs(c[3]) > 1e-12f ? c[3] : 1.0f;
    return {c[0] / w, c[1] / w, c[2] / w};
}

} // namespace zv
