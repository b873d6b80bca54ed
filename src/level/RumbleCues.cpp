#include "level/RumbleCues.h"

#include "platform/core/Engine.h"

#include <algorithm>

namespace zv {

Rumble::Pulse RumbleCues::BlowPulse() { return {0.7f, 1.0f, 0.25f}; }

Rumble::Pulse RumbleCues::ExplosionPulse(float distance)
{
    const float nearness = std::clamp(1.0f - distance / kExplosionReach, 0.0f, 1.0f);
    if (nearness <= 0.0f) {
        return {};
    }
    // The heavy motor carries a blast; the sharp one only when it is close.
    return {nearness, nearness * nearness * 0.6f, 0.2f + 0.5f * nearness};
}

void RumbleCues::Blow(Engine& engine) { Send(engine, BlowPulse()); }

void RumbleCues::Explosion(Engine& engine, float distance) { Send(engine, ExplosionPulse(distance)); }

void RumbleCues::Send(Engine& engine, const Rumble::Pulse& pulse)
{
    if (Rumble* rumble = engine.FindSystem<Rumble>()) {
        rumble->Play(pulse);
    }
}

} // namespace zv
