#pragma once

#include "platform/core/Vec2.h"
#include "platform/ui/PixelRect.h"
#include "platform/ui/UiComponent.h"

namespace zv {

class Image;
class Text;
class UiCanvas;
class UiGraphic;
class UiSelectable;
class VerticalList;

// Where a UI object sits. Anchors are fractions (0..1) of the parent rect; position and size are in
// the canvas's reference units. The anchor corners span a region of the parent; the rect is that
// region grown by `size` and moved so that its pivot lands on the anchored point plus `position`.
// With both anchors equal the rect is simply `size` big; with anchors (0,0)-(1,1) and size 0 it fills
// the parent. The screen rect is computed by UiSystem when something changed, not every frame.
class UiRect : public UiComponent {
public:
    const Vec2& AnchorMin() const { return anchorMin_; }
    const Vec2& AnchorMax() const { return anchorMax_; }
    const Vec2& Pivot() const { return pivot_; }
    const Vec2& AnchoredPosition() const { return position_; }
    const Vec2& Size() const { return size_; }
    // Distances in reference units from the anchor corners to the rect's corners.
    Vec2 OffsetMin() const { return position_ - Vec2{size_.x * pivot_.x, size_.y * pivot_.y}; }
    Vec2 OffsetMax() const { return OffsetMin() + size_; }

    UiRect& SetAnchors(Vec2 anchorMin, Vec2 anchorMax);
    UiRect& SetAnchor(Vec2 anchor) { return SetAnchors(anchor, anchor); }
    UiRect& SetPivot(Vec2 pivot);
    UiRect& SetAnchoredPosition(Vec2 position);
    UiRect& SetSize(Vec2 size);
    UiRect& SetOffsets(Vec2 offsetMin, Vec2 offsetMax);
    // Anchors (0,0)-(1,1) with no offsets: the rect is its parent's.
    UiRect& Stretch() { return SetAnchors({0, 0}, {1, 1}).SetOffsets({0, 0}, {0, 0}); }

    // Computed by the last layout pass (UiSystem::UpdateLayout).
    const PixelRect& ScreenRect() const { return screen_; }
    // The part of the screen it may draw in and be hit in (lists clip their rows).
    const PixelRect& ClipRect() const { return clip_; }
    bool IsVisible() const { return screen_.Overlaps(clip_); }
    // Reference units to pixels; font sizes and spacings scale by it.
    float ScaleFactor() const { return scale_; }

    // What the renderer draws for this object; null when it has none or it is disabled.
    const UiGraphic* Graphic() const { return graphic_; }
    const Text* GetText() const { return text_; }
    const Image* GetImage() const { return image_; }
    const UiSelectable* Selectable() const { return selectable_; }
    const UiRect* ParentRect() const { return parent_; }
    const UiCanvas* Canvas() const { return canvas_; }

private:
    friend class UiSystem;
    friend class VerticalList;
    void Changed();

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 position_;
    Vec2 size_{100.0f, 100.0f};

    // Filled by UiSystem when it rebuilds the hierarchy and lays it out.
    PixelRect screen_;
    PixelRect clip_;
    PixelRect childClip_;
    PixelRect driven_;
    float scale_ = 1.0f;
    UiRect* parent_ = nullptr;
    UiCanvas* canvas_ = nullptr;
    UiGraphic* graphic_ = nullptr;
    Text* text_ = nullptr;
    Image* image_ = nullptr;
    UiSelectable* selectable_ = nullptr;
    UiSelectable* owner_ = nullptr;
    VerticalList* list_ = nullptr;
    VerticalList* drivenBy_ = nullptr;
    bool isCanvasRoot_ = false;
};

} // namespace zv
