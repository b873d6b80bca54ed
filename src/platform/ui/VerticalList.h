#pragma once

#include "platform/core/PixelRect.h"
#include "platform/ui/UiSelectable.h"

#include <vector>

namespace zv {

class UiRect;

// Lays out its active children top to bottom, each as tall as its UiRect's size.y, with `spacing`
// between them and `padding` inside its own rect; a drag scrolls the rows. Rows outside its rect
// are clipped (not drawn, not hit). All lengths in reference units.
class VerticalList : public UiSelectable {
public:
    struct Padding {
        float left = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        float bottom = 0.0f;
    };

    float spacing = 0.0f;
    Padding padding;
    // Rows span the list's width less the padding; otherwise they keep their own width, left-aligned.
    bool controlChildWidth = true;
    bool clipChildren = true;
    bool scrollable = true;

    // As of the last layout pass.
    float ContentHeight() const { return contentHeight_; }
    std::size_t RowCount() const { return rows_.size(); }
    const UiRect* Row(std::size_t index) const { return index < rows_.size() ? rows_[index] : nullptr; }

    float ScrollOffset() const { return scroll_; }
    // 0 shows the first row at the top; clamped to the content at the next layout pass.
    void SetScrollOffset(float offset);

protected:
    bool HandlesDrag() const override { return true; }
    void PointerDrag(Vec2 position, Vec2 delta) override;

private:
    friend class UiSystem;
    void Arrange(const UiRect& self);

    std::vector<UiRect*> rows_;
    float contentHeight_ = 0.0f;
    float scroll_ = 0.0f;
};

} // namespace zv
