#pragma once

#include "platform/core/EngineSystem.h"

namespace zv {

// Shakes the player's hands: the game controller's motors and the device's own, where there are
// any. Switched off until the player's vibration setting says otherwise; off, nothing rumbles.
// The game finds it as an engine system and never speaks to the devices itself.
class Rumble : public EngineSystem {
public:
    // Motor strengths 0..1: the low-frequency (heavy) motor and the high-frequency (sharp) one.
    struct Pulse {
        float low = 0.0f;
        float high = 0.0f;
        float seconds = 0.0f;
    };

    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool Enabled() const { return enabled_; }
    // Replaces whatever pulse is running; an empty pulse, or any pulse while off, does nothing.
    void Play(const Pulse& pulse);

protected:
    virtual void Drive(const Pulse& pulse) = 0;

private:
    bool enabled_ = false;
};

} // namespace zv
