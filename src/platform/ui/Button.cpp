/*
 * Releases over the button become clicks, dropped while it is not interactable or enabled.
 */
#include "platform/ui/Button.h"

namespace zv {

void Button::Click()
{
    if (interactable && IsActiveAndEnabled()) {
        onClick.Invoke();
    }
}

void Button::PointerUp(Vec2 /*position*/, bool overSelf)
{
    if (overSelf) {
        Click();
    }
}

} // namespace zv
