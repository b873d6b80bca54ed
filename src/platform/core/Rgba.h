#pragma once

namespace zv {

// A linear colour with opacity, each channel nominally in [0, 1] (emissive values may exceed 1):
// what lights, meshes and fog are lit in, and what the UI multiplies a widget's texture by.
struct Rgba {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    static constexpr Rgba White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Rgba Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Rgba Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    constexpr bool operator==(const Rgba&) const = default;

    static constexpr Rgba Lerp(const Rgba& from, const Rgba& to, float t)
    {
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
    }
};

} // namespace zv
