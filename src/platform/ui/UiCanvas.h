#pragma once

#include "platform/core/Vec2.h"
#include "platform/ui/PixelRect.h"
#include "platform/ui/UiComponent.h"

namespace zv {

// The root of a UI hierarchy: its rect is the whole screen. Layouts are authored in reference units
// for `referenceResolution`; the scale factor maps them to the real screen, blending the width and
// height ratios (0 follows the width, 1 the height) so that wider or taller phones keep the layout.
// Change the public fields after creation and call UiSystem::MarkLayoutDirty().
class UiCanvas : public UiComponent {
public:
    Vec2 referenceResolution{1280.0f, 720.0f};
    float matchWidthOrHeight = 0.5f;
    bool scaleWithScreenSize = true;
    float constantScaleFactor = 1.0f;
    // Canvases with a higher order are drawn later, so they are on top and hit first.
    int sortOrder = 0;

    void OnEnable() override;
    void OnDisable() override;

    float ScaleFactor() const { return scale_; }
    const PixelRect& ScreenRect() const { return rect_; }

private:
    friend class UiSystem;
    void Refresh(Vec2 screenSize);

    PixelRect rect_;
    float scale_ = 1.0f;
};

} // namespace zv
