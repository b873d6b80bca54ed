/*
 * Three floats with componentwise arithmetic, products and interpolation. Operators return new
 * values, apart from the compound assignments, which change the left side. Length, Normalized and
 * Distance need std::sqrt and so are not constexpr; LengthSquared is, and is enough for comparing
 * two lengths.
 */
#pragma once

#include <cmath>

namespace zv {

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vec3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vec3 One() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vec3 Up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vec3 Right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vec3 Forward() { return {0.0f, 0.0f, 1.0f}; }

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vec3&) const = default;

    constexpr float Dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    // The order of the operands matters, since swapping them flips the sign: Right().Cross(Up())
    // gives Forward(), Up().Cross(Right()) gives its opposite.
    constexpr Vec3 Cross(const Vec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    constexpr Vec3 Scaled(const Vec3& o) const { return {x * o.x, y * o.y, z * o.z}; }
    constexpr float LengthSquared() const { return Dot(*this); }
    float Length() const { return std::sqrt(LengthSquared()); }

    Vec3 Normalized() const
    {
        const float length = Length();
        // Too short to have a usable direction: the zero vector comes back, not a unit one.
        return length > 1e-6f ? *this / length : Zero();
    }

    static float Distance(const Vec3& a, const Vec3& b) { return (a - b).Length(); }
    // t is not clamped, so values outside 0..1 run past the ends: from x = 0 to x = 10, t = 1.5
    // gives 15.
    static constexpr Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
};

constexpr Vec3 operator*(float s, const Vec3& v) { return v * s; }

} // namespace zv
