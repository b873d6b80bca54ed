#pragma once

#include "platform/core/Vec2.h"

#include <algorithm>

namespace zv {

// An axis-aligned rectangle in screen pixels, origin bottom-left. Its edge rule: min inclusive, max
// exclusive, so that neighbouring rows never both claim the pixel on their shared edge.
struct PixelRect {
    Vec2 min;
    Vec2 max;

    constexpr float Width() const { return max.x - min.x; }
    constexpr float Height() const { return max.y - min.y; }
    constexpr Vec2 Size() const { return max - min; }
    constexpr Vec2 Center() const { return (min + max) * 0.5f; }
    constexpr bool Contains(const Vec2& p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
    // Also on the max edges: a touch button is pressed by a finger on any of its four edges.
    constexpr bool ContainsWithEdges(const Vec2& p) const
    {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    constexpr bool Overlaps(const PixelRect& o) const
    {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
    PixelRect Intersection(const PixelRect& o) const
    {
        const Vec2 lo{std::max(min.x, o.min.x), std::max(min.y, o.min.y)};
        const Vec2 hi{std::max(lo.x, std::min(max.x, o.max.x)), std::max(lo.y, std::min(max.y, o.max.y))};
        return {lo, hi};
    }
    constexpr bool operator==(const PixelRect&) const = default;
};

} // namespace zv
