#pragma once

#include "platform/core/Vec2.h"
#include "platform/input/Key.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace zv {

class Input;

// The pilot's fingers, keyboard and mouse: everything it does reaches the game as injected input.
// A tap begins in one frame and ends in the next; keys and the fire button are held until let go.
class PilotHands {
public:
    explicit PilotHands(Input& input);

    // Call first in every frame: lifts the finger put down in the frame before.
    void BeginFrame();

    // False while the previous tap is still down.
    bool Tap(Vec2 point);
    bool Tapping() const { return fingerDown_; }

    void Hold(Key key, bool held);
    void HoldFire(bool held);
    bool FireHeld() const { return fireHeld_; }
    void Press(Key key);  // down now, up at the next BeginFrame
    void Type(std::string_view text);
    // Turns the view by moving the captured mouse; the pixels the turn needs at `degreesPerPixel`.
    void Look(float yawDegrees, float pitchDegrees, float degreesPerPixel);
    void Capture(bool captured);
    // Lets go of every key and the fire button.
    void ReleaseAll();

private:
    static constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);
    static constexpr long long kFingerId = 41;

    Input& input_;
    std::array<bool, kKeyCount> held_{};
    std::array<bool, kKeyCount> pressed_{};
    Vec2 fingerAt_;
    bool fingerDown_ = false;
    bool fireHeld_ = false;
};

} // namespace zv
