#pragma once

#include "platform/core/Rgba.h"
#include "platform/ui/UiComponent.h"

namespace zv {

// Something the renderer draws in its object's UiRect. With `raycastTarget` on it also catches
// presses, for itself or for the widget (button, toggle, ...) it belongs to.
class UiGraphic : public UiComponent {
public:
    Rgba color = Rgba::White();
    bool raycastTarget = true;
};

} // namespace zv
