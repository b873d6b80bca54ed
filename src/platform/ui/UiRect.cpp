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
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    Changed();
    return *this;
}

UiRect& UiRect::SetPivot(Vec2 pivot)
{
    pivot_ = pivot;
    Changed();
    return *this;
}

UiRect& UiRect::SetAnchoredPosition(Vec2 position)
{
    position_ = position;
    Changed();
    return *this;
}

UiRect& UiRect::SetSize(Vec2 size)
{
    size_ = size;
    Changed();
    return *this;
}

UiRect& UiRect::SetOffsets(Vec2 offsetMin, Vec2 offsetMax)
{
    size_ = offsetMax - offsetMin;
    position_ = offsetMin + Vec2{size_.x * pivot_.x, size_.y * pivot_.y};
    Changed();
    return *this;
}

} // namespace zv
