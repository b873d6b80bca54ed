#include "app/pilot/PilotHands.h"

#include "platform/input/Input.h"

#include <algorithm>

namespace zv {

namespace {
std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
} // namespace

PilotHands::PilotHands(Input& input) : input_(input) {}

void PilotHands::BeginFrame()
{
    if (fingerDown_) {
        input_.InjectTouchEnded(kFingerId, fingerAt_);
        fingerDown_ = false;
    }
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        if (pressed_[i]) {
            pressed_[i] = false;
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

void PilotHands::Hold(Key key, bool held)
{
    bool& state = held_[Index(key)];
    if (state != held) {
        state = held;
        input_.InjectKey(key, held);
    }
}

void PilotHands::HoldFire(bool held)
{
    if (fireHeld_ != held) {
        fireHeld_ = held;
        input_.InjectMouseButton(MouseButton::Left, held, input_.ScreenSize() * 0.5f);
    }
}

void PilotHands::Press(Key key)
{
    if (!held_[Index(key)] && !pressed_[Index(key)]) {
        pressed_[Index(key)] = true;
        input_.InjectKey(key, true);
    }
}

void PilotHands::Type(std::string_view text) { input_.InjectText(text); }

void PilotHands::Look(float yawDegrees, float pitchDegrees, float degreesPerPixel)
{
    if (degreesPerPixel <= 0.0f || (yawDegrees == 0.0f && pitchDegrees == 0.0f)) {
        return;
    }
    const Vec2 pixels{yawDegrees / degreesPerPixel, pitchDegrees / degreesPerPixel};
    input_.InjectMouseMotion(input_.ScreenSize() * 0.5f, pixels);
}

void PilotHands::Capture(bool captured)
{
    if (input_.PointerCaptured() != captured) {
        input_.SetPointerCaptured(captured);
    }
}

void PilotHands::ReleaseAll()
{
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        Hold(static_cast<Key>(i), false);
    }
    HoldFire(false);
}

} // namespace zv
