/*
 * Turns a pointer position on the slider's rectangle into a value and shows that value through the
 * fill image and the handle. Pointer input goes through SetFromPointer to Set, which limits the
 * value, redraws and then notifies.
 */
#include "platform/ui/Slider.h"

#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"

#include <algorithm>
#include <cmath>

namespace zv {

void Slider::OnEnable()
{
    UiSelectable::OnEnable();
    Set(value_, false);
    // Needed because Set returns before drawing when the value is already within its limits.
    ShowValue();
}

// Works for a reversed range too: from 10 to 0, value 7.5 gives -2.5 / -10 = 0.25.
float Slider::NormalizedValue() const
{
    const float span = maxValue - minValue;
    if (std::abs(span) < 1e-9f) {
        return 0.0f;
    }
    return std::clamp((value_ - minValue) / span, 0.0f, 1.0f);
}

void Slider::Set(float value, bool notify)
{
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    float next = std::clamp(value, lo, hi);
    if (wholeNumbers) {
        // Rounding can leave the range, so the result is limited to whole numbers inside it: with
        // 0 to 2.5, 2.5 rounds to 3 and becomes 2.
        next = std::clamp(std::round(next), std::ceil(lo), std::floor(hi));
    }
    if (next == value_) {
        return;
    }
    value_ = next;
    ShowValue();
    if (notify) {
        onValueChanged.Invoke(value_);
    }
}

void Slider::PointerDown(Vec2 position) { SetFromPointer(position); }

void Slider::PointerDrag(Vec2 position, Vec2 /*delta*/) { SetFromPointer(position); }

void Slider::SetFromPointer(Vec2 position)
{
    const UiRect* rect = Rect();
    if (rect == nullptr || !interactable) {
        return;
    }
    const PixelRect& r = rect->ScreenRect();
    const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const float length = horizontal ? r.Width() : r.Height();
    if (length <= 0.0f) {
        return;
    }
    float t = horizontal ? (position.x - r.min.x) / length : (position.y - r.min.y) / length;
    // The fraction was measured from the left or bottom edge, so these directions count from the
    // other end.
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) {
        t = 1.0f - t;
    }
    t = std::clamp(t, 0.0f, 1.0f);
    SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::ShowValue() const
{
    const float t = NormalizedValue();
    if (Image* image = fill.Get()) {
        image->SetFillAmount(t);
    }
    // Equal anchors along the track pin the handle to one point, while 0 to 1 spans the other
    // axis. At 0.25, RightToLeft pins it at 0.75.
    if (UiRect* knob = handle.Get()) {
        switch (direction) {
        case SliderDirection::LeftToRight: knob->SetAnchors({t, 0.0f}, {t, 1.0f}); break;
        case SliderDirection::RightToLeft: knob->SetAnchors({1.0f - t, 0.0f}, {1.0f - t, 1.0f}); break;
        case SliderDirection::BottomToTop: knob->SetAnchors({0.0f, t}, {1.0f, t}); break;
        case SliderDirection::TopToBottom: knob->SetAnchors({0.0f, 1.0f - t}, {1.0f, 1.0f - t}); break;
        }
    }
}

} // namespace zv
