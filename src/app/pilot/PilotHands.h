#pragma once

#include "platform/core/Vec2.h"
#include "platform/input/Key.h"
#include "platform/input/PadButton.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace zv {

class Input;
class TouchControls;
class VirtualGamepad;

// The pilot's fingers, keyboard and mouse: everything it does reaches the game as injected input.
// A tap begins in one frame and ends in the next; keys and the fire button are held until let go.
// Given a virtual pad, it plays with that instead, as a player with a controller would: the walking
// keys become the left stick, Shift a press of it, looking the right stick, the fire button the
// right trigger, and R, F and E the X, Y and A buttons. Taps stay taps (the panels' buttons).
class PilotHands {
public:
    explicit PilotHands(Input& input, VirtualGamepad* pad = nullptr, const TouchControls* controls = nullptr);

    // Call first in every frame: lifts the finger put down in the frame before.
    void BeginFrame(float frameSeconds);
    // Call last in every frame: sets the pad's sticks for what the frame asked.
    void Commit();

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
    // Frames between two presses of the left stick, so a sprint toggled on is seen before it is
    // toggled again.
    static constexpr int kSprintPressFrames = 4;

    bool PadTakes(Key key, bool down);
    void CommitSticks();
    void CommitSprint();

    Input& input_;
    VirtualGamepad* pad_;
    const TouchControls* controls_;
    float frameSeconds_ = 0.0f;
    float lookYaw_ = 0.0f;
    float lookPitch_ = 0.0f;
    std::array<bool, static_cast<std::size_t>(PadButton::Count)> padPressed_{};
    int sprintWait_ = 0;
    std::array<bool, kKeyCount> held_{};
    std::array<bool, kKeyCount> pressed_{};
    Vec2 fingerAt_;
    bool fingerDown_ = false;
    bool fireHeld_ = false;
};

} // namespace zv
