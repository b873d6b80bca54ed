#pragma once

#include "platform/ui/UiGraphic.h"

#include <string>

namespace zv {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };
// Horizontal: Start is the left edge; Vertical: the bottom; Radial360: the top.
enum class FillOrigin { Start, End };

// A sprite (by name; empty draws a plain rectangle) tinted by `color`. A fill shows only part of
// it: `fillAmount` of the width, the height or the full turn — health bars and reload circles.
class Image : public UiGraphic {
public:
    std::string sprite;
    FillMethod fillMethod = FillMethod::None;
    FillOrigin fillOrigin = FillOrigin::Start;
    bool fillClockwise = true;
    float fillAmount = 1.0f;

    void SetFillAmount(float amount) { fillAmount = amount < 0.0f ? 0.0f : (amount > 1.0f ? 1.0f : amount); }
};

} // namespace zv
