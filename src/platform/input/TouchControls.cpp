/*
 * Merges touches, keys, mouse and game controller into one ControlState per frame. Update first
 * lays the controls out, then matches each touch to the button, stick or look drag that owns it,
 * adds the desktop and controller input on top, and last limits the movement and works out the
 * fire edges. Ownership outlives the frame: a touch is given its control when it begins and keeps
 * it, wherever it moves, until it ends or vanishes.
 */
#include "platform/input/TouchControls.h"

#include "platform/input/Input.h"
#include "platform/input/PadMapping.h"

#include <algorithm>

namespace zv {

namespace {

// Offsets are negative where the anchor is the right or top edge. In shorter sides from the right
// edge, Fire spans 0.08 to 0.32 and Reload 0.37 to 0.53, so they don't overlap; where rectangles
// do, Assign picks the first in ControlButton order.
constexpr TouchControls::Placement kFirePlacement{{1.0f, 0.0f}, {-0.20f, 0.30f}, {0.24f, 0.24f}};
constexpr TouchControls::Placement kZoomPlacement{{1.0f, 0.0f}, {-0.20f, 0.60f}, {0.16f, 0.16f}};
constexpr TouchControls::Placement kTorchPlacement{{1.0f, 1.0f}, {-0.12f, -0.12f}, {0.14f, 0.14f}};
constexpr TouchControls::Placement kReloadPlacement{{1.0f, 0.0f}, {-0.45f, 0.14f}, {0.16f, 0.16f}};

// Shorter vectors pass unchanged, so a half-pushed stick stays half speed; (1, 1) from two keys
// becomes about (0.71, 0.71).
Vec2 ClampedToUnitLength(Vec2 v)
{
    const float length = v.Length();
    return length > 1.0f ? v / length : v;
}

} // namespace

// The anchor scales with each side of the area, the offset and size with the shorter side alone.
// Fire in a 1920x1080 area at the origin has its centre at (1920 - 216, 324) = (1704, 324) and is
// 259.2 pixels wide.
PixelRect TouchControls::Placement::Resolve(const PixelRect& safeArea, float shorterSide) const
{
    const Vec2 area = safeArea.Size();
    const Vec2 center = safeArea.min + Vec2{anchor.x * area.x, anchor.y * area.y} + offset * shorterSide;
    const Vec2 half = size * (0.5f * shorterSide);
    return {center - half, center + half};
}

TouchControls::TouchControls(const Input& input) : input_(input)
{
    buttons_[Index(ControlButton::Fire)].placement = kFirePlacement;
    buttons_[Index(ControlButton::Zoom)].placement = kZoomPlacement;
    buttons_[Index(ControlButton::Torch)].placement = kTorchPlacement;
    buttons_[Index(ControlButton::Reload)].placement = kReloadPlacement;
    Layout();
}

void TouchControls::BeginFrame(float /*unscaledDelta*/) { Update(); }

void TouchControls::SceneUnloaded()
{
    // Fingers held through a scene change belong to the old scene's body.
    ReleaseAll();
    // This clears fireHeld too, so the next Update reports no fireUp for fire held through the
    // change.
    state_ = {};
}

void TouchControls::Layout()
{
    safeArea_ = input_.SafeArea();
    shorterSide_ = std::min(safeArea_.Size().x, safeArea_.Size().y);
    for (Button& button : buttons_) {
        button.rect = button.placement.Resolve(safeArea_, shorterSide_);
    }
    stick_.radius = stickRadiusHeights * shorterSide_;
    // A stick in use keeps its centre under the thumb; only its radius follows a new layout.
    if (!stick_.active) {
        RestStick();
    }
}

void TouchControls::RestStick()
{
    stick_.atRim = false;
    stick_.center = safeArea_.min + stickRestHeights * shorterSide_;
    stick_.knob = stick_.center;
}

Vec2 TouchControls::Look(Vec2 degrees, float sensitivity) const
{
    return {degrees.x * sensitivity, degrees.y * sensitivity * (invertLook ? -1.0f : 1.0f)};
}

void TouchControls::ReleaseAll()
{
    for (std::size_t i = 0; i < kButtonCount; ++i) {
        buttonOwners_[i] = {};
        buttons_[i].held = false;
    }
    stickOwner_ = {};
    lookOwner_ = {};
    stick_.active = false;
}

void TouchControls::MoveStick(Vec2 finger)
{
    const Vec2 offset = finger - stick_.center;
    const float length = offset.Length();
    // With a radius of 100, a finger 96 away is already at the rim while the knob still follows
    // it; at 250 the knob stops at 100.
    stick_.atRim = length >= stick_.radius * kRimFraction;
    stick_.knob = length > stick_.radius ? stick_.center + offset * (stick_.radius / length) : finger;
}

void TouchControls::Assign(const Touch& touch, ControlState& out)
{
    // Buttons are tried first, so one lying in the stick region still wins over the stick.
    const Vec2 at = touch.startPosition;
    for (std::size_t i = 0; i < kButtonCount; ++i) {
        if (!buttons_[i].visible || !buttons_[i].rect.ContainsWithEdges(at)) {
            continue;
        }
        Owner& owner = buttonOwners_[i];
        if (owner.active) {
            return;  // a second finger on a held button does nothing
        }
        // Marked as seen at once, or the sweep in Update would release it in the same frame.
        owner = {true, true, touch.id};
        switch (static_cast<ControlButton>(i)) {
        case ControlButton::Zoom: out.zoomPressed = true; break;
        case ControlButton::Torch: out.torchPressed = true; break;
        case ControlButton::Reload: out.reloadPressed = true; break;
        // Fire has no press to report here: Update derives its edges from who holds it.
        case ControlButton::Fire:
        case ControlButton::Count: break;
        }
        return;
    }
    // In an area 1920 wide starting at 0, the stick takes touches left of 768. An extra finger on
    // a side already in use is ignored and doesn't pass to the other side.
    const bool inStickRegion = at.x < safeArea_.min.x + stickRegionFraction * safeArea_.Size().x;
    if (inStickRegion && !stickOwner_.active) {
        stickOwner_ = {true, true, touch.id};
        stick_.active = true;
        stick_.center = at;
        MoveStick(touch.position);
    } else if (!inStickRegion && !lookOwner_.active) {
        lookOwner_ = {true, true, touch.id};
    }
}

void TouchControls::Follow(const Touch& touch, ControlState& out)
{
    const bool lifted = !touch.Active();
    for (Owner& owner : buttonOwners_) {
        if (owner.active && owner.touch == touch.id) {
            owner.seen = true;
            owner.active = !lifted;
            return;
        }
    }
    if (stickOwner_.active && stickOwner_.touch == touch.id) {
        stickOwner_.seen = true;
        if (lifted) {
            stickOwner_.active = false;
            stick_.active = false;
        } else {
            MoveStick(touch.position);
        }
        return;
    }
    if (lookOwner_.active && lookOwner_.touch == touch.id) {
        lookOwner_.seen = true;
        lookOwner_.active = !lifted;
        // The last movement counts even in the frame the finger lifts. With a shorter side of
        // 1080, a drag of 540 pixels turns 90 degrees before sensitivity.
        out.lookDegrees += Look(touch.delta * (touchLookDegreesPerHeight / shorterSide_), touchSensitivity);
    }
}

void TouchControls::AddDesktopControls(ControlState& out) const
{
    const auto axis = [this](Key positive, Key positiveAlt, Key negative, Key negativeAlt) {
        const bool plus = input_.KeyHeld(positive) || input_.KeyHeld(positiveAlt);
        const bool minus = input_.KeyHeld(negative) || input_.KeyHeld(negativeAlt);
        // Opposite keys cancel to 0, and a key held together with its alternative still counts as
        // 1.
        return static_cast<float>(plus) - static_cast<float>(minus);
    };
    out.move += Vec2{axis(Key::D, Key::Right, Key::A, Key::Left), axis(Key::W, Key::Up, Key::S, Key::Down)};
    if (input_.PointerCaptured()) {
        out.lookDegrees += Look(input_.MouseDelta() * mouseLookDegreesPerPixel, mouseSensitivity);
    }
    out.zoomPressed = out.zoomPressed || input_.MouseButtonDown(MouseButton::Right);
    out.reloadPressed = out.reloadPressed || input_.KeyDown(Key::R);
    out.torchPressed = out.torchPressed || input_.KeyDown(Key::F);
    out.usePressed = out.usePressed || input_.KeyDown(Key::E);
    out.sprint = out.sprint || input_.KeyHeld(Key::Shift);
}

void TouchControls::AddPadControls(ControlState& out)
{
    const Vec2 move = PadMapping::RadialDeadZone(input_.PadStick(PadAxis::LeftX, PadAxis::LeftY), PadMapping::kMoveDeadZone);
    if (input_.PadButtonDown(PadButton::LeftStick)) {
        padSprint_ = !padSprint_;
    }
    // Runs after the toggle, so a click with the stick at rest doesn't latch a sprint.
    padSprint_ = padSprint_ && move != Vec2{};
    out.move += move;
    out.sprint = out.sprint || padSprint_;

    const Vec2 look = PadMapping::RadialDeadZone(input_.PadStick(PadAxis::RightX, PadAxis::RightY), PadMapping::kLookDeadZone);
    // A stick gives a turning rate, not a distance, so it is multiplied by the frame's time,
    // unlike touch and mouse movement.
    out.lookDegrees += Look(look * (PadMapping::kLookDegreesPerSecond * input_.FrameSeconds()), touchSensitivity);

    padFireHeld_ = PadMapping::TriggerHeld(input_.PadAxisValue(PadAxis::RightTrigger), padFireHeld_);
    // Kept before the update below, so that one pull of the trigger gives one zoom press.
    const bool zoomWasHeld = padZoomHeld_;
    padZoomHeld_ = PadMapping::TriggerHeld(input_.PadAxisValue(PadAxis::LeftTrigger), padZoomHeld_);
    out.zoomPressed = out.zoomPressed || (padZoomHeld_ && !zoomWasHeld);
    out.reloadPressed = out.reloadPressed || input_.PadButtonDown(PadButton::X);
    out.torchPressed = out.torchPressed || input_.PadButtonDown(PadButton::Y);
    out.usePressed = out.usePressed || input_.PadButtonDown(PadButton::A);
}

void TouchControls::Update()
{
    Layout();
    const bool wasFiring = state_.fireHeld;
    ControlState out;
    if (!enabled) {
        ReleaseAll();
        padFireHeld_ = false;
        padZoomHeld_ = false;
        padSprint_ = false;
        // Whoever saw fire go down still gets its release, once: the stored state has fireHeld
        // false, so the next frame reports nothing.
        out.fireUp = wasFiring;
        state_ = out;
        return;
    }

    for (Owner& owner : buttonOwners_) {
        owner.seen = false;
    }
    stickOwner_.seen = false;
    lookOwner_.seen = false;

    for (int i = 0; i < input_.TouchCount(); ++i) {
        const Touch& touch = input_.GetTouch(i);
        if (touch.claimedByUi) {
            continue;
        }
        if (touch.phase == TouchPhase::Began) {
            Assign(touch, out);
        } else {
            Follow(touch, out);
        }
    }

    // A touch that vanished without an end (input reset) lets go of its control.
    for (std::size_t i = 0; i < kButtonCount; ++i) {
        buttonOwners_[i].active = buttonOwners_[i].active && buttonOwners_[i].seen;
        buttons_[i].held = buttonOwners_[i].active;
    }
    lookOwner_.active = lookOwner_.active && lookOwner_.seen;
    if (stickOwner_.active && !stickOwner_.seen) {
        stickOwner_.active = false;
        stick_.active = false;
    }
    if (!stick_.active) {
        RestStick();
    }

    // Must come before the desktop and controller input, since this assigns the movement and they
    // add to it. A knob 60 pixels out of a radius of 120 gives 0.5.
    if (stick_.active && stick_.radius > 0.0f) {
        out.move = (stick_.knob - stick_.center) / stick_.radius;
        out.sprint = stick_.atRim;
    }
    AddDesktopControls(out);
    AddPadControls(out);
    // Limited after the sum, so stick and keys together are no faster than either at full push.
    out.move = ClampedToUnitLength(out.move);

    const bool mouseFiring = input_.PointerCaptured() && input_.MouseButtonHeld(MouseButton::Left);
    // The sources are joined before the edges are taken, so passing from one to another without a
    // gap gives neither a release nor a new press.
    out.fireHeld = buttonOwners_[Index(ControlButton::Fire)].active || mouseFiring || padFireHeld_;
    out.fireDown = out.fireHeld && !wasFiring;
    out.fireUp = !out.fireHeld && wasFiring;
    state_ = out;
}

} // namespace zv
