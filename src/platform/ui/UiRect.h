#pragma once

#include "platform/core/PixelRect.h"
#include "platform/core/Vec2.h"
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
//
// A rect may carry a second placement for portrait canvases, and may shrink to fit its parent: then
// it and everything under it are scaled down together until it fits, keeping its proportions.
class UiRect : public UiComponent {
public:
    struct Placement {
        Vec2 anchorMin{0.5f, 0.5f};
        Vec2 anchorMax{0.5f, 0.5f};
        Vec2 pivot{0.5f, 0.5f};
        Vec2 position;
        Vec2 size{100.0f, 100.0f};
    };

    const Vec2& AnchorMin() const { return placement_.anchorMin; }
    const Vec2& AnchorMax() const { return placement_.anchorMax; }
    const Vec2& Pivot() const { return placement_.pivot; }
    const Vec2& AnchoredPosition() const { return placement_.position; }
    const Vec2& Size() const { return placement_.size; }
    // Distances in reference units from the anchor corners to the rect's corners.
    Vec2 OffsetMin() const { return AnchoredPosition() - Vec2{Size().x * Pivot().x, Size().y * Pivot().y}; }
    Vec2 OffsetMax() const { return OffsetMin() + Size(); }
    const Placement& LandscapePlacement() const { return placement_; }
    const Placement* PortraitPlacement() const { return hasPortrait_ ? &portrait_ : nullptr; }
    // The placement the last layout used: the portrait one on a portrait canvas, when there is one.
    const Placement& ActivePlacement() const { return usesPortrait_ ? portrait_ : placement_; }

    UiRect& SetAnchors(Vec2 anchorMin, Vec2 anchorMax);
    UiRect& SetAnchor(Vec2 anchor) { return SetAnchors(anchor, anchor); }
    UiRect& SetPivot(Vec2 pivot);
    UiRect& SetAnchoredPosition(Vec2 position);
    UiRect& SetSize(Vec2 size);
    UiRect& SetOffsets(Vec2 offsetMin, Vec2 offsetMax);
    // Anchors (0,0)-(1,1) with no offsets: the rect is its parent's.
    UiRect& Stretch() { return SetAnchors({0, 0}, {1, 1}).SetOffsets({0, 0}, {0, 0}); }
    // Where the rect goes on a canvas taller than wide.
    UiRect& SetPortrait(const Placement& portrait);
    UiRect& SetShrinkToFit(bool shrink);
    bool ShrinksToFit() const { return shrinkToFit_; }

    // Computed by the last layout pass (UiSystem::UpdateLayout).
    const PixelRect& ScreenRect() const { return screen_; }
    // The part of the screen it may draw in and be hit in (lists clip their rows).
    const PixelRect& ClipRect() const { return clip_; }
    bool IsVisible() const { return screen_.Overlaps(clip_); }
    // Reference units to pixels; font sizes and spacings scale by it. A rect that shrinks to fit
    // passes its smaller scale on to everything under it.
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

    Placement placement_;
    Placement portrait_;
    bool hasPortrait_ = false;
    bool usesPortrait_ = false;
    bool shrinkToFit_ = false;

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
