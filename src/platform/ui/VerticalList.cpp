/*
 * Stacks rows downwards from the top of the list and scrolls them. Scrolling only changes scroll_
 * and asks for a layout; UiSystem's layout pass then calls Arrange, which leaves each row its
 * pixel rect in driven_ for the same pass to pick up.
 */
#include "platform/ui/VerticalList.h"

#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>

namespace zv {

void VerticalList::SetScrollOffset(float offset)
{
    scroll_ = offset;
    if (ui_ != nullptr) {
        ui_->MarkLayoutDirty();
    }
}

void VerticalList::PointerDrag(Vec2 /*position*/, Vec2 delta)
{
    const UiRect* self = Rect();
    if (!scrollable || !interactable || self == nullptr || delta.y == 0.0f) {
        return;
    }
    // Finger up moves the rows up, revealing the ones below.
    SetScrollOffset(scroll_ + delta.y / self->ScaleFactor());
}

void VerticalList::Arrange(const UiRect& self)
{
    float content = padding.top + padding.bottom;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        content += rows_[i]->Size().y + (i > 0 ? spacing : 0.0f);
    }
    contentHeight_ = content;

    const float scale = self.ScaleFactor();
    const PixelRect& area = self.ScreenRect();
    const float view = area.Height() / scale;
    // With content 500 and a view of 200, scroll_ stays within 0 to 300; content that fits pins it
    // to 0. SetScrollOffset stores values unchecked and relies on this.
    scroll_ = std::clamp(scroll_, 0.0f, std::max(0.0f, content - view));

    float top = area.max.y + (scroll_ - padding.top) * scale;
    const float left = area.min.x + padding.left * scale;
    const float width = std::max(0.0f, area.Width() - (padding.left + padding.right) * scale);
    for (UiRect* row : rows_) {
        const float height = row->Size().y * scale;
        const float rowWidth = controlChildWidth ? width : row->Size().x * scale;
        const float rowLeft = controlChildWidth ? left : left + row->AnchoredPosition().x * scale;
        row->driven_ = {{rowLeft, top - height}, {rowLeft + rowWidth, top}};
        top -= height + spacing * scale;
    }
}

} // namespace zv
