#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Rgba.h"
#include "platform/core/Vec2.h"
#include "platform/ui/UiComponent.h"

namespace zv {

class UiRect;

enum class SelectableState { Normal, Pressed, Disabled };

// Base of the widgets that take presses. UiSystem hands it the pointer that pressed it (or one of
// the raycast-target graphics below it) until that pointer is released.
class UiSelectable : public UiComponent {
public:
    bool interactable = true;
    // Tints the renderer applies to the widget's graphics in each state.
    Rgba pressedTint{0.78f, 0.78f, 0.78f, 1.0f};
    Rgba disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    void OnDisable() override;

    SelectableState State() const;
    bool IsPressed() const { return pressed_; }
    // The widget's own UiRect as of the last hierarchy rebuild; null before it or when it has none.
    UiRect* Rect() const { return rect_.Get(); }

protected:
    friend class UiSystem;

    // Widgets that follow a moving pointer (sliders, lists) keep it; others give it to an enclosing
    // scrolling list once it has moved past the drag threshold.
    virtual bool HandlesDrag() const { return false; }
    virtual void PointerDown(Vec2 /*position*/) {}
    virtual void PointerDrag(Vec2 /*position*/, Vec2 /*delta*/) {}
    // `overSelf`: the release point hits this widget, which makes a press and release a click.
    virtual void PointerUp(Vec2 /*position*/, bool /*overSelf*/) {}
    virtual void PointerCancel() {}

    bool ContainsScreenPoint(Vec2 position) const;

private:
    Ref<UiRect> rect_;
    bool pressed_ = false;
    bool pointerOver_ = false;
};

} // namespace zv
