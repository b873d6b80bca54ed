#pragma once

#include <cstdint>

namespace zv {

// A game controller's buttons, named by where they sit on the usual layout: A is the bottom face
// button, X the left one, whatever the label on a given pad says.
enum class PadButton : std::uint8_t {
    A, B, X, Y,
    Back, Start,
    LeftStick, RightStick,
    LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight,
    Count,
};

} // namespace zv
