#pragma once

namespace zv {

// Pixels hidden at each edge of a screen.
struct SafeInsets {
    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float top = 0.0f;
};

} // namespace zv
