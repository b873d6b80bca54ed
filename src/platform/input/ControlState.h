#pragma once

#include "platform/core/Vec2.h"

namespace zv {

// What the player asked of the first-person body in this frame. Written once at the start of the frame,
// read in frame callbacks; edges (Down, Up, Pressed) are true in exactly one frame.
struct ControlState {
    Vec2 move;          // x strafes right, y walks forward; length at most 1
    Vec2 lookDegrees;   // turn for this frame: x yaw to the right, y pitch up
    bool fireDown = false;
    bool fireHeld = false;
    bool fireUp = false;
    bool zoomPressed = false;
    bool torchPressed = false;
    bool reloadPressed = false;
    bool usePressed = false;   // take what the crosshair is on
    bool sprint = false;       // Shift held, or the stick pushed to its rim
};

} // namespace zv
