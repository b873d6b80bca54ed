#pragma once

#include "platform/ui/UiEvent.h"
#include "platform/ui/UiSelectable.h"

namespace zv {

// Fires onClick when a press that began on it is released over it.
class Button : public UiSelectable {
public:
    UiEvent<> onClick;

    // What a completed tap does; for the autoplay pilot and scripted menus.
    void Click();

protected:
    void PointerUp(Vec2 position, bool overSelf) override;
};

} // namespace zv
