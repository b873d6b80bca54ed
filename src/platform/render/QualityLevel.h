#pragma once

#include <string_view>

namespace zv {

enum class FogDetail {
    Vertex,      // fog worked out per vertex
    Pixel,       // per pixel
    PixelNoise,  // per pixel with drifting density
};

// What one quality level asks of the renderer and the effects.
struct QualityLevel {
    std::string_view name;
    float renderScale = 1.0f;        // fraction of the window's pixels drawn before scaling up
    int antiAliasingSamples = 0;     // 0 or 1 means none
    float effectDensity = 1.0f;      // multiplies particle emission counts
    bool shadows = true;
    FogDetail fogDetail = FogDetail::Pixel;
};

} // namespace zv
