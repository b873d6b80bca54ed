/*
 * Derives a widget's visible state from its press flags, and lets go of its pointers when it is
 * disabled.
 */
#include "platform/ui/UiSelectable.h"

#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace zv {

void UiSelectable::OnDisable()
{
    if (ui_ != nullptr) {
        ui_->ReleasePointersOf(*this);
    }
    pressed_ = false;
    pointerOver_ = false;
    UiComponent::OnDisable();
}

SelectableState UiSelectable::State() const
{
    if (!interactable) {
        return SelectableState::Disabled;
    }
    // A held finger that slides off shows Normal again, while IsPressed stays true.
    return pressed_ && pointerOver_ ? SelectableState::Pressed : SelectableState::Normal;
}

bool UiSelectable::ContainsScreenPoint(Vec2 position) const
{
    const UiRect* rect = rect_.Get();
    return rect != nullptr && rect->ScreenRect().Contains(position) && rect->ClipRect().Contains(position);
}

} // namespace zv
