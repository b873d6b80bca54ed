#pragma once

#include "platform/core/PixelRect.h"
#include "platform/core/Vec2.h"
#include "platform/ui/UiComponent.h"

namespace zv {

// The root of a UI hierarchy: its rect is the screen's safe area (what a notch or rounded corners
// leave). Layouts are authored in reference units for `referenceResolution`; the scale factor maps
// them to the real screen. By default it follows the shorter sides, so a control is the same size
// for the thumb in portrait and landscape and on wide or square screens; otherwise it blends the
// width and height ratios (0 follows the width, 1 the height).
// Change the public fields after creation and call UiSystem::MarkLayoutDirty().
class UiCanvas : public UiComponent {
public:
    Vec2 referenceResolution{1280.0f, 720.0f};
    bool matchShorterSide = true;
    float matchWidthOrHeight = 0.5f;
    bool scaleWithScreenSize = true;
    float constantScaleFactor = 1.0f;
    // Canvases with a higher order are drawn later, so they are on top and hit first.
    int sortOrder = 0;

    void OnEnable() override;
    void OnDisable() override;

    float ScaleFactor() const { return scale_; }
    const PixelRect& ScreenRect() const { return rect_; }
    // Taller than wide: rects with a portrait placement use it.
    bool IsPortrait() const { return rect_.Height() > rect_.Width(); }

private:
    friend class UiSystem;
    void Refresh(const PixelRect& safeArea);

    PixelRect rect_;
    float scale_ = 1.0f;
};

} // namespace zv
