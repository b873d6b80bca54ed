#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/PixelRect.h"
#include "platform/core/Vec2.h"
#include "platform/input/ControlState.h"
#include "platform/input/Touch.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace zv {

class Input;

enum class ControlButton : std::uint8_t { Fire, Zoom, Torch, Reload, Count };

// The first-person on-screen controls: a virtual stick on the left, a look drag on the right, and
// buttons; on a desktop also keys and the captured mouse; and any game controller (PadMapping). Add it after Input: each frame it reads the
// new input and publishes one ControlState. The renderer only reads the stick and the buttons to draw them.
class TouchControls final : public EngineSystem {
public:
    // Where a control sits: an anchor in the screen's safe area, and an offset and size in lengths
    // of the screen's shorter side, so a thumb finds it at the same place in portrait and landscape.
    struct Placement {
        Vec2 anchor;   // (0,0) bottom-left .. (1,1) top-right
        Vec2 offset;   // from the anchor to the centre
        Vec2 size;
        PixelRect Resolve(const PixelRect& safeArea, float shorterSide) const;
    };

    struct Button {
        Placement placement;
        bool visible = true;   // hidden buttons take no touches
        PixelRect rect;       // this frame's rectangle in pixels
        bool held = false;     // a touch is on it
    };

    struct Stick {
        bool active = false;
        Vec2 center;   // where the touch began, or the rest position while idle
        Vec2 knob;     // the finger, clamped to the radius
        float radius = 0.0f;
        bool atRim = false;  // the finger at or past the rim: the player sprints
    };

    explicit TouchControls(const Input& input);

    // A stick pushed this far out of its radius sprints.
    static constexpr float kRimFraction = 0.95f;

    // Touches that begin in this fraction of the screen's width, outside buttons, drive the stick.
    float stickRegionFraction = 0.4f;
    // Lengths below are in the screen's shorter side.
    float stickRadiusHeights = 0.12f;
    Vec2 stickRestHeights{0.3f, 0.3f};   // where the idle stick is drawn, from the safe area's bottom-left
    float touchLookDegreesPerHeight = 180.0f;   // a drag across the whole shorter side
    float mouseLookDegreesPerPixel = 0.15f;
    // The player's settings: they scale touch and mouse look apart, and may turn vertical look over.
    // A game controller's look follows the touch sensitivity: both are thumbs.
    float touchSensitivity = 1.0f;
    float mouseSensitivity = 1.0f;
    bool invertLook = false;
    // Off in scenes without a first-person body: no output, and held controls let go.
    bool enabled = true;

    void BeginFrame(float unscaledDelta) override;
    void SceneUnloaded() override;
    // Reads the input's current frame; BeginFrame calls it.
    void Update();

    const ControlState& State() const { return state_; }
    const Stick& GetStick() const { return stick_; }
    Button& GetButton(ControlButton which) { return buttons_[Index(which)]; }
    const Button& GetButton(ControlButton which) const { return buttons_[Index(which)]; }

private:
    static constexpr std::size_t kButtonCount = static_cast<std::size_t>(ControlButton::Count);
    static constexpr std::size_t Index(ControlButton b) { return static_cast<std::size_t>(b); }

    // Which touch drives a control, and whether it was seen this frame.
    struct Owner {
        bool active = false;
        bool seen = false;
        TouchId touch = 0;
    };

    void Layout();
    void ReleaseAll();
    void Assign(const Touch& touch, ControlState& out);
    void Follow(const Touch& touch, ControlState& out);
    void MoveStick(Vec2 finger);
    void RestStick();
    Vec2 Look(Vec2 degrees, float sensitivity) const;
    void AddDesktopControls(ControlState& out) const;
    void AddPadControls(ControlState& out);

    const Input& input_;
    PixelRect safeArea_;
    float shorterSide_ = 1.0f;
    std::array<Button, kButtonCount> buttons_{};
    std::array<Owner, kButtonCount> buttonOwners_{};
    Owner stickOwner_;
    Owner lookOwner_;
    Stick stick_;
    ControlState state_;
    bool padFireHeld_ = false;
    bool padZoomHeld_ = false;
    bool padSprint_ = false;  // latched by a press of the left stick until it comes back to rest
};

} // namespace zv
