/*
 * Registers the canvas with the UiSystem while enabled, and turns the safe area handed to Refresh
 * into its rect and scale factor.
 */
#include "platform/ui/UiCanvas.h"

#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace zv {

void UiCanvas::OnEnable()
{
    UiComponent::OnEnable();
    if (ui_ != nullptr) {
        ui_->AddCanvas(*this);
    }
}

void UiCanvas::OnDisable()
{
    if (ui_ != nullptr) {
        ui_->RemoveCanvas(*this);
    }
    UiComponent::OnDisable();
}

void UiCanvas::Refresh(const PixelRect& safeArea)
{
    rect_ = safeArea;
    const Vec2 screenSize = safeArea.Size();
    if (!scaleWithScreenSize || referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f ||
        screenSize.x <= 0.0f || screenSize.y <= 0.0f) {
        // Used when scaling is off or a size is not positive, which would break the divisions and
        // logarithms below; the floor keeps the scale above zero.
        scale_ = std::max(constantScaleFactor, 1e-4f);
        return;
    }
    if (matchShorterSide) {
        const float reference = std::min(referenceResolution.x, referenceResolution.y);
        // With the default 1280x720 reference, 1920x1080 and 1080x1920 both give 1080 / 720 = 1.5.
        scale_ = std::min(screenSize.x, screenSize.y) / reference;
        return;
    }
    // Blending in log space keeps the two ratios symmetric: 2x wider and 2x taller meet at 1.
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float logWidth = std::log2(screenSize.x / referenceResolution.x);
    const float logHeight = std::log2(screenSize.y / referenceResolution.y);
    scale_ = std::exp2(logWidth + (logHeight - logWidth) * match);
}

} // namespace zv
