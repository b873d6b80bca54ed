/*
 * Stateless conversions between raw stick or trigger values and the ones play uses.
 */
#include "platform/input/PadMapping.h"

#include <algorithm>

namespace zv {

Vec2 PadMapping::RadialDeadZone(Vec2 stick, float deadZone)
{
    const float length = stick.Length();
    if (length <= deadZone || length <= 0.0f) {
        return {};
    }
    // With a dead zone of 0.2, a stick at length 0.6 gives 0.4 / 0.8 = 0.5.
    const float scaled = std::min(1.0f, (length - deadZone) / (1.0f - deadZone));
    return stick * (scaled / length);
}

Vec2 PadMapping::StickFor(Vec2 wanted, float deadZone)
{
    const float length = std::min(1.0f, wanted.Length());
    if (length <= 0.0f) {
        return {};
    }
    const float raw = deadZone + length * (1.0f - deadZone);
    // The inverse: 0.5 wanted gives 0.2 + 0.5 * 0.8 = 0.6.
    return wanted * (raw / wanted.Length());
}

bool PadMapping::TriggerHeld(float value, bool wasHeld)
{
    return wasHeld ? value > kTriggerRelease : value >= kTriggerPress;
}

} // namespace zv
