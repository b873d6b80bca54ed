/*
 * Turns the pilot's wishes into injected input: touches, keys and mouse or, when a pad was given,
 * its buttons and axes. BeginFrame ends the one-frame presses of the frame before, the calls after
 * it record and send new ones, and Commit turns the held walking keys and summed look angles into
 * stick positions. Without a pad everything has already been sent by then, so Commit does nothing.
 */
#include "app/pilot/PilotHands.h"

#include "platform/input/Input.h"
#include "platform/input/PadMapping.h"
#include "platform/input/TouchControls.h"
#include "platform/input/VirtualGamepad.h"

#include <algorithm>

namespace zv {

namespace {
std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
} // namespace

PilotHands::PilotHands(Input& input, VirtualGamepad* pad, const TouchControls* controls)
    : input_(input), pad_(pad), controls_(controls)
{
}

// Has to run before the frame's other calls: the look sums start at zero here, and a tap or press
// made afterwards stays down until the next call.
void PilotHands::BeginFrame(float frameSeconds)
{
    frameSeconds_ = frameSeconds;
    lookYaw_ = 0.0f;
    lookPitch_ = 0.0f;
    if (pad_ != nullptr) {
        for (std::size_t i = 0; i < static_cast<std::size_t>(PadButton::Count); ++i) {
            if (padPressed_[i]) {
                padPressed_[i] = false;
                pad_->SetButton(static_cast<PadButton>(i), false);
            }
        }
    }
    if (fingerDown_) {
        input_.InjectTouchEnded(kFingerId, fingerAt_);
        fingerDown_ = false;
    }
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        if (pressed_[i]) {
            pressed_[i] = false;
            // A key that was pressed and then also held within the frame has to stay down; Hold
            // sends its release later.
            if (!held_[i]) {
                input_.InjectKey(static_cast<Key>(i), false);
            }
        }
    }
}

bool PilotHands::Tap(Vec2 point)
{
    if (fingerDown_) {
        return false;
    }
    input_.InjectTouchBegan(kFingerId, point);
    fingerAt_ = point;
    fingerDown_ = true;
    return true;
}

// On a pad the walking keys and Shift are read back in Commit; R, F and E are buttons.
bool PilotHands::PadTakes(Key key, bool down)
{
    if (pad_ == nullptr) {
        return false;
    }
    switch (key) {
    case Key::W:
    case Key::A:
    case Key::S:
    case Key::D:
    case Key::Shift: return true;
    default: break;
    }
    PadButton button{};
    switch (key) {
    case Key::R: button = PadButton::X; break;
    case Key::F: button = PadButton::Y; break;
    case Key::E: button = PadButton::A; break;
    default: return false;
    }
    // Only the press is sent, once per frame; the release comes from BeginFrame, so even a held R,
    // F or E is a one-frame press on the pad.
    if (down && !padPressed_[static_cast<std::size_t>(button)]) {
        padPressed_[static_cast<std::size_t>(button)] = true;
        pad_->SetButton(button, true);
    }
    return true;
}

void PilotHands::Hold(Key key, bool held)
{
    bool& state = held_[Index(key)];
    if (state != held) {
        state = held;
        if (!PadTakes(key, held)) {
            input_.InjectKey(key, held);
        }
    }
}

void PilotHands::HoldFire(bool held)
{
    if (fireHeld_ != held) {
        fireHeld_ = held;
        if (pad_ != nullptr) {
            pad_->SetAxis(PadAxis::RightTrigger, held ? 1.0f : 0.0f);
        } else {
            input_.InjectMouseButton(MouseButton::Left, held, input_.ScreenSize() * 0.5f);
        }
    }
}

void PilotHands::Press(Key key)
{
    if (PadTakes(key, true)) {
        return;
    }
    if (!held_[Index(key)] && !pressed_[Index(key)]) {
        pressed_[Index(key)] = true;
        input_.InjectKey(key, true);
    }
}

void PilotHands::Type(std::string_view text) { input_.InjectText(text); }

void PilotHands::Look(float yawDegrees, float pitchDegrees, float degreesPerPixel)
{
    // Several turns in one frame add up, since the stick can take just one position, which Commit
    // sets.
    if (pad_ != nullptr) {
        lookYaw_ += yawDegrees;
        lookPitch_ += pitchDegrees;
        return;
    }
    if (degreesPerPixel <= 0.0f || (yawDegrees == 0.0f && pitchDegrees == 0.0f)) {
        return;
    }
    // At 0.1 degrees per pixel, a yaw of 5 degrees is a motion of 50 pixels.
    const Vec2 pixels{yawDegrees / degreesPerPixel, pitchDegrees / degreesPerPixel};
    input_.InjectMouseMotion(input_.ScreenSize() * 0.5f, pixels);
}

void PilotHands::Capture(bool captured)
{
    if (input_.PointerCaptured() != captured) {
        input_.SetPointerCaptured(captured);
    }
}

void PilotHands::Commit()
{
    if (pad_ != nullptr) {
        CommitSticks();
        CommitSprint();
    }
}

void PilotHands::CommitSticks()
{
    const auto held = [this](Key key) { return held_[Index(key)] ? 1.0f : 0.0f; };
    const Vec2 walk{held(Key::D) - held(Key::A), held(Key::W) - held(Key::S)};
    // Diagonals are cut to length 1: W and D give (1, 1), length 1.41, which becomes about (0.71,
    // 0.71).
    const Vec2 walkStick = PadMapping::StickFor(walk.Length() > 1.0f ? walk / walk.Length() : walk, PadMapping::kMoveDeadZone);
    pad_->SetAxis(PadAxis::LeftX, walkStick.x);
    pad_->SetAxis(PadAxis::LeftY, walkStick.y);

    const float sensitivity = controls_ != nullptr ? controls_->touchSensitivity : 1.0f;
    const float pitchSign = controls_ != nullptr && controls_->invertLook ? -1.0f : 1.0f;
    // The degrees a full tilt turns in this frame. If that is 4, a wanted turn of 1 degree asks
    // for a tilt of 0.25; a frame of zero seconds asks for none.
    const float fullTilt = PadMapping::kLookDegreesPerSecond * sensitivity * frameSeconds_;
    const Vec2 turn = fullTilt > 0.0f ? Vec2{lookYaw_, lookPitch_ * pitchSign} / fullTilt : Vec2{};
    const Vec2 lookStick = PadMapping::StickFor(turn, PadMapping::kLookDeadZone);
    pad_->SetAxis(PadAxis::RightX, lookStick.x);
    pad_->SetAxis(PadAxis::RightY, lookStick.y);
}

// A press of the left stick toggles the sprint, which also ends when the stick comes to rest.
void PilotHands::CommitSprint()
{
    if (sprintWait_ > 0) {
        --sprintWait_;
        return;
    }
    const bool sprinting = controls_ != nullptr && controls_->State().sprint;
    const bool moving = held_[Index(Key::W)] || held_[Index(Key::A)] || held_[Index(Key::S)] || held_[Index(Key::D)];
    // Compares the wanted sprint with the actual one, so a sprint that ended by itself is toggled
    // on again while Shift and a walking key are held.
    if ((held_[Index(Key::Shift)] && moving) != sprinting) {
        padPressed_[static_cast<std::size_t>(PadButton::LeftStick)] = true;
        pad_->SetButton(PadButton::LeftStick, true);
        sprintWait_ = kSprintPressFrames;
    }
}

// A finger that is down, and keyboard keys sent by Press, stay down until the next BeginFrame.
void PilotHands::ReleaseAll()
{
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        Hold(static_cast<Key>(i), false);
    }
    HoldFire(false);
    if (pad_ != nullptr) {
        pad_->Release();
        padPressed_.fill(false);
    }
}

} // namespace zv
