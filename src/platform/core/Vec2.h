/*
 * Two floats with componentwise arithmetic, constexpr except where a square root is needed;
 * equality compares exactly, with no tolerance.
 */
#pragma once

#include <cmath>

namespace zv {

// Screen and UI coordinates: pixels from the bottom-left corner unless a function says otherwise.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    constexpr Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Vec2&) const = default;

    constexpr float Dot(const Vec2& o) const { return x * o.x + y * o.y; }
    float Length() const { return std::sqrt(Dot(*this)); }
    Vec2 Normalized() const
    {
        const float length = Length();
        // A length of 1e-6 or less gives (0, 0) rather than a division by almost nothing, so
        // callers need not test for zero first. (3, 4) has length 5 and gives (0.6, 0.8).
        return length > 1e-6f ? *this / length : Vec2{};
    }
};

} // namespace zv
