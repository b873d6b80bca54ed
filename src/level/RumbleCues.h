#pragma once

#include "platform/input/Rumble.h"

namespace zv {

class Engine;

// What the player feels in their hands: a monster's blow, strong and short, and an explosion, as
// strong and as long as it is near. Sent to the engine's rumble, which plays it only while the
// player's vibration setting is on.
class RumbleCues {
public:
    // An explosion this far away or farther is not felt.
    static constexpr float kExplosionReach = 16.0f;

    static Rumble::Pulse BlowPulse();
    // Empty (zero length) at or beyond the reach.
    static Rumble::Pulse ExplosionPulse(float distance);

    static void Blow(Engine& engine);
    static void Explosion(Engine& engine, float distance);

private:
    static void Send(Engine& engine, const Rumble::Pulse& pulse);
};

} // namespace zv
