#pragma once

#include "platform/core/Vec2.h"

#include <cstdint>

namespace zv {

using TouchId = std::int64_t;

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Cancelled };

// One finger (or the mouse acting as one) as seen in the current frame. Positions are pixels from the
// bottom-left corner.
struct Touch {
    TouchId id = 0;
    Vec2 position;
    Vec2 startPosition;   // where the touch began
    Vec2 delta;           // movement since the last frame; zero in the frame it began
    TouchPhase phase = TouchPhase::Began;
    bool claimedByUi = false;  // began over a widget: the world and the on-screen controls ignore it

    constexpr bool Active() const { return phase != TouchPhase::Ended && phase != TouchPhase::Cancelled; }
};

} // namespace zv
