/*
 * Setters for a rect's placement: each stores its values, marks the layout dirty and returns the
 * rect for chaining, so the new screen rect appears only at the next layout pass.
 */
#include "platform/ui/UiRect.h"

#include "platform/ui/UiSystem.h"

namespace zv {

void UiRect::Changed()
{
    if (ui_ != nullptr) {
        ui_->MarkLayoutDirty();
    }
}

UiRect& UiRect::SetAnchors(Vec2 anchorMin, Vec2 anchorMax)
{
    placement_.anchorMin = anchorMin;
    placement_.anchorMax = anchorMax;
    Changed();
    return *this;
}

UiRect& UiRect::SetPivot(Vec2 pivot)
{
    placement_.pivot = pivot;
    Changed();
    return *this;
}

UiRect& UiRect::SetAnchoredPosition(Vec2 position)
{
    placement_.position = position;
    Changed();
    return *this;
}

UiRect& UiRect::SetSize(Vec2 size)
{
    placement_.size = size;
    Changed();
    return *this;
}

UiRect& UiRect::SetOffsets(Vec2 offsetMin, Vec2 offsetMax)
{
    // Size comes first because the position is derived from it and the current pivot. With a
    // centred pivot, offsets (10, 10) and (110, 60) give size (100, 50) and position (60, 35).
    placement_.size = offsetMax - offsetMin;
    placement_.position = offsetMin + Vec2{placement_.size.x * placement_.pivot.x, placement_.size.y * placement_.pivot.y};
    Changed();
    return *this;
}

UiRect& UiRect::SetPortrait(const Placement& portrait)
{
    portrait_ = portrait;
    hasPortrait_ = true;
    Changed();
    return *this;
}

UiRect& UiRect::SetShrinkToFit(bool shrink)
{
    shrinkToFit_ = shrink;
    Changed();
    return *this;
}

} // namespace zv
