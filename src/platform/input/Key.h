#pragma once

#include <cstdint>

namespace zv {

// Keys by physical position, so movement keys stay where they are on any keyboard layout.
enum class Key : std::uint8_t {
    Unknown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Space, Enter, Escape, Backspace, Tab, Shift, Left, Right, Up, Down,
    Count,
    // A phone's back key arrives as Escape.
    Back = Escape,
};

enum class MouseButton : std::uint8_t { Left, Right, Middle, Count };

} // namespace zv
