#pragma once

#include "platform/ui/UiColor.h"
#include "platform/ui/UiComponent.h"

namespace zv {

// Something the renderer draws in its object's UiRect. With `raycastTarget` on it also catches
// presses, for itself or for the widget (button, toggle, ...) it belongs to.
class UiGraphic : public UiComponent {
public:
    UiColor color = UiColor::White();
    bool raycastTarget = true;
};

} // namespace zv
