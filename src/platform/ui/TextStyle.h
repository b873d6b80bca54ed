#pragma once

#include "platform/core/Rgba.h"
#include "platform/ui/Text.h"

namespace zv {

// How a label's words are drawn. The defaults are a bare Text's, so a builder that applies a style
// changes nothing the caller left out.
struct TextStyle {
    float fontSize = 24.0f;
    Rgba colour = Rgba::White();
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool wrap = true;

    static constexpr TextStyle Centred(float fontSize, Rgba colour = Rgba::White())
    {
        return {.fontSize = fontSize, .colour = colour, .alignment = TextAlignment::MiddleCenter};
    }
};

} // namespace zv
