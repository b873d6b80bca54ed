#pragma once

#include "platform/core/Vec2.h"

namespace zv {

// A rectangle in screen pixels, origin bottom-left.
struct ScreenRect {
    Vec2 min;
    Vec2 max;

    constexpr Vec2 Center() const { return (min + max) * 0.5f; }
    constexpr Vec2 Size() const { return max - min; }
    constexpr bool Contains(const Vec2& p) const
    {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

// Pixels hidden at each edge of a screen.
struct SafeInsets {
    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float top = 0.0f;
};

} // namespace zv
