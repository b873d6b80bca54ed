/*
 * Drops pulses that would not be felt and clamps motor strengths before Drive reaches the devices.
 */
#include "platform/input/Rumble.h"

#include <algorithm>

namespace zv {

void Rumble::Play(const Pulse& pulse)
{
    if (!enabled_ || pulse.seconds <= 0.0f || (pulse.low <= 0.0f && pulse.high <= 0.0f)) {
        return;
    }
    Drive({std::clamp(pulse.low, 0.0f, 1.0f), std::clamp(pulse.high, 0.0f, 1.0f), pulse.seconds});
}

} // namespace zv
