#pragma once

namespace zv {

// Linear RGBA, each 0..1; what the renderer multiplies a widget's texture by.
struct UiColor {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    static constexpr UiColor White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr UiColor Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr UiColor Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    constexpr bool operator==(const UiColor&) const = default;
};

} // namespace zv
