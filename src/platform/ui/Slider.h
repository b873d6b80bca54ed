#pragma once

#include "platform/core/Ref.h"
#include "platform/ui/UiEvent.h"
#include "platform/ui/UiSelectable.h"

namespace zv {

class Image;
class UiRect;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between minValue and maxValue set by pressing or dragging along its rect. Optional
// visuals follow the value: `fill`'s fill amount and `handle`'s anchors.
class Slider : public UiSelectable {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    UiEvent<float> onValueChanged;
    Ref<Image> fill;
    Ref<UiRect> handle;

    void OnEnable() override;

    float Value() const { return value_; }
    // 0 at minValue, 1 at maxValue.
    float NormalizedValue() const;
    // Clamped to the range and rounded when wholeNumbers; listeners hear of a change.
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }

protected:
    bool HandlesDrag() const override { return true; }
    void PointerDown(Vec2 position) override;
    void PointerDrag(Vec2 position, Vec2 delta) override;

private:
    void Set(float value, bool notify);
    void SetFromPointer(Vec2 position);
    void ShowValue() const;

    float value_ = 0.0f;
};

} // namespace zv
