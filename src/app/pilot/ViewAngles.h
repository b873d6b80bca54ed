#pragma once

#include "platform/core/Vec3.h"

#include <cmath>
#include <numbers>

namespace zv {

// The pilots' angles, in degrees: yaw clockwise from +z seen from above, pitch up from level ground.
struct ViewAngles {
    static float Degrees(float radians) { return radians * 180.0f / std::numbers::pi_v<float>; }
    static float Radians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }
    static float YawOf(const Vec3& d) { return Degrees(std::atan2(d.x, d.z)); }
    static float PitchOf(const Vec3& d) { return Degrees(std::atan2(d.y, std::hypot(d.x, d.z))); }
    // The level direction of a yaw.
    static Vec3 Heading(float yawDegrees) { return {std::sin(Radians(yawDegrees)), 0.0f, std::cos(Radians(yawDegrees))}; }
    static float FlatDistance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
};

} // namespace zv
