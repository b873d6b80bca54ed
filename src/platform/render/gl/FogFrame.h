#pragma once

#include "platform/core/Vec3.h"

#include <array>

namespace zv {

class FogSettings;

// The fog as the shaders take it for one frame, worked out once and handed to every program.
struct FogFrame {
    Vec3 eye;
    // start, 1 / (end - start), density, mode (0 off, 1 linear, 2 exponential)
    std::array<float, 4> shape{0.0f, 1.0f, 0.0f, 0.0f};
    std::array<float, 3> colour{};
    float drift = 0.0f;     // how much the density drifts
    float time = 0.0f;

    // Without settings, or with them switched off, there is no fog.
    static FogFrame Of(const FogSettings* settings, const Vec3& eye, float drift, float time);
};

} // namespace zv
