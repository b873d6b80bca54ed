/*
 * Holds a rotation as a scalar w and a vector part x, y, z, and converts to and from axis and
 * angle, Euler angles and basis vectors. Products and Inverse rely on unit length and don't
 * restore it, so long chains of products may need Normalized. A quaternion and its negation are
 * the same rotation, which Slerp and Angle allow for but == does not.
 */
#pragma once

#include "platform/core/Angles.h"
#include "platform/core/Vec3.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zv {

// Unit quaternion; rotations compose right to left like matrices: (a * b) applies b first.
struct Quat {
    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Quat() = default;
    constexpr Quat(float w_, float x_, float y_, float z_) : w(w_), x(x_), y(y_), z(z_) {}

    static constexpr Quat Identity() { return {}; }

    static Quat AngleAxis(float degrees, const Vec3& axis)
    {
        const Vec3 n = axis.Normalized();
        // A quaternion carries half the angle, hence 360 and not 180: 90 degrees becomes π/4, so w
        // is about 0.707.
        const float half = degrees * std::numbers::pi_v<float> / 360.0f;
        const float s = std::sin(half);
        return {std::cos(half), n.x * s, n.y * s, n.z * s};
    }

    // Yaw about y, then pitch about x, then roll about z, applied as z, x, y.
    static Quat Euler(float pitchDegrees, float yawDegrees, float rollDegrees)
    {
        return AngleAxis(yawDegrees, Vec3::Up()) * AngleAxis(pitchDegrees, Vec3::Right()) *
               AngleAxis(rollDegrees, Vec3::Forward());
    }

    // Rotation whose forward (+z) points along `forward`, keeping `up` as near as possible.
    static Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3::Up())
    {
        const Vec3 f = forward.Normalized();
        // A zero-length forward gives no direction to look in.
        if (f.LengthSquared() < 1e-12f) {
            return Identity();
        }
        Vec3 r = up.Cross(f).Normalized();
        // Forward along the default up leaves no sideways direction; x, square to both, stands in.
        if (r.LengthSquared() < 1e-12f) {
            r = Vec3::Right();
        }
        const Vec3 u = f.Cross(r);
        return FromBasis(r, u, f);
    }

    static Quat FromBasis(const Vec3& r, const Vec3& u, const Vec3& f)
    {
        // The vectors are the columns of a rotation matrix and must be of unit length and square
        // to each other. The trace equals 4w² - 1, so when it isn't positive w may be near zero,
        // and the largest of x, y and z is worked out first to keep the divisor s away from zero.
        // Identity has trace 3, so s is 4 and w is 1.
        const float trace = r.x + u.y + f.z;
        Quat q;
        if (trace > 0.0f) {
            const float s = std::sqrt(trace + 1.0f) * 2.0f;
            q = {0.25f * s, (u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s};
        } else if (r.x > u.y && r.x > f.z) {
            const float s = std::sqrt(1.0f + r.x - u.y - f.z) * 2.0f;
            q = {(u.z - f.y) / s, 0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s};
        } else if (u.y > f.z) {
            const float s = std::sqrt(1.0f + u.y - r.x - f.z) * 2.0f;
            q = {(f.x - r.z) / s, (u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s};
        } else {
            const float s = std::sqrt(1.0f + f.z - r.x - u.y) * 2.0f;
            q = {(r.y - u.x) / s, (f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s};
        }
        return q.Normalized();
    }

    constexpr Quat operator*(const Quat& o) const
    {
        return {w * o.w - x * o.x - y * o.y - z * o.z, w * o.x + x * o.w + y * o.z - z * o.y,
                w * o.y - x * o.z + y * o.w + z * o.x, w * o.z + x * o.y - y * o.x + z * o.w};
    }

    constexpr Vec3 operator*(const Vec3& v) const
    {
        const Vec3 q{x, y, z};
        // Gives the same as q * v * inverse with fewer multiplications, but only at unit length.
        const Vec3 t = q.Cross(v) * 2.0f;
        return v + t * w + q.Cross(t);
    }

    constexpr bool operator==(const Quat&) const = default;

    // This is the conjugate, which equals the inverse only at unit length.
    constexpr Quat Inverse() const { return {w, -x, -y, -z}; }
    constexpr float Dot(const Quat& o) const { return w * o.w + x * o.x + y * o.y + z * o.z; }

    Quat Normalized() const
    {
        const float length = std::sqrt(Dot(*this));
        return length > 1e-9f ? Quat{w / length, x / length, y / length, z / length} : Identity();
    }

    static Quat Slerp(const Quat& a, Quat b, float t)
    {
        float cosine = a.Dot(b);
        // b and its negation are the same rotation; flipping the sign takes the shorter way round.
        if (cosine < 0.0f) {
            b = {-b.w, -b.x, -b.y, -b.z};
            cosine = -cosine;
        }
        // For nearly equal rotations sin(angle) approaches zero as a divisor, so a straight blend,
        // normalised again, replaces the arc.
        if (cosine > 0.9995f) {
            return Quat{a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t}
                .Normalized();
        }
        const float angle = std::acos(cosine);
        const float sa = std::sin((1.0f - t) * angle) / std::sin(angle);
        const float sb = std::sin(t * angle) / std::sin(angle);
        return {a.w * sa + b.w * sb, a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb};
    }

    // The inverse of Euler(): (pitch, yaw, roll) in degrees, each in [0, 360).
    Vec3 EulerAngles() const
    {
        // Entries of the rotation matrix, row then column. In Euler()'s order m12 is -sin(pitch),
        // while the yaw and roll pairs share a factor cos(pitch) that cancels in atan2.
        const float m02 = 2.0f * (x * z + w * y);
        const float m22 = 1.0f - 2.0f * (x * x + y * y);
        const float m10 = 2.0f * (x * y + w * z);
        const float m11 = 1.0f - 2.0f * (x * x + z * z);
        const float m12 = 2.0f * (y * z - w * x);
        constexpr float toDegrees = 180.0f / std::numbers::pi_v<float>;
        // Rounding can push the value just past 1, where asin gives NaN.
        const float pitch = std::asin(std::clamp(-m12, -1.0f, 1.0f)) * toDegrees;
        const float yaw = std::atan2(m02, m22) * toDegrees;
        const float roll = std::atan2(m10, m11) * toDegrees;
        // asin yields -90 to 90, so a pitch of -10 is returned as 350, and one of 100 comes back
        // as 80 with yaw and roll turned by 180.
        return {WrapDegrees0To360(pitch), WrapDegrees0To360(yaw), WrapDegrees0To360(roll)};
    }

    // Angle in degrees between two rotations.
    static float Angle(const Quat& a, const Quat& b)
    {
        // The absolute value treats both signs of a quaternion alike, so the result lies between 0
        // and 180.
        const float d = std::fabs(a.Dot(b));
        return d >= 1.0f ? 0.0f : 2.0f * std::acos(d) * 180.0f / std::numbers::pi_v<float>;
    }
};

} // namespace zv
