#pragma once

#include "platform/core/Vec2.h"

namespace zv {

// How a game controller's sticks and triggers become play: radial dead zones, so a stick at rest
// that drifts a little never walks or turns, and the full range beyond them.
class PadMapping {
public:
    static constexpr float kMoveDeadZone = 0.2f;
    static constexpr float kLookDeadZone = 0.2f;
    // A trigger pulled past this fires or zooms; it must fall under the release point to let go,
    // so a trigger resting near the point does not chatter.
    static constexpr float kTriggerPress = 0.5f;
    static constexpr float kTriggerRelease = 0.35f;
    // The turn of the right stick at full tilt, before the player's look sensitivity.
    static constexpr float kLookDegreesPerSecond = 200.0f;

    // Zero inside the dead zone; beyond it the length is rescaled from the zone's rim (0) to the
    // stick's rim (1), keeping the direction. A stick pushed past unit length reads as length 1.
    static Vec2 RadialDeadZone(Vec2 stick, float deadZone);
    // The raw stick that RadialDeadZone maps to `wanted` (length at most 1): for driving a pad.
    static Vec2 StickFor(Vec2 wanted, float deadZone);
    // Whether a trigger at `value` is held, given whether it was held before.
    static bool TriggerHeld(float value, bool wasHeld);
};

} // namespace zv
