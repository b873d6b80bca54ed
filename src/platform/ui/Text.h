#pragma once

#include "platform/ui/UiGraphic.h"

#include <string>
#include <string_view>

namespace zv {

enum class TextAlignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// A UTF-8 string drawn in its rect. Writing `text` is a plain assignment, so changing a counter
// reuses the string's capacity. Texts do not catch presses unless asked: HUD labels over the world
// must not eat the player's touches.
class Text : public UiGraphic {
public:
    Text() { raycastTarget = false; }

    std::string text;
    // In reference units; the renderer multiplies by the rect's ScaleFactor().
    float fontSize = 24.0f;
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool wrap = true;

    void SetText(std::string_view value) { text.assign(value.data(), value.size()); }
};

} // namespace zv
