/*
 * Links the input and the widgets in both directions: the input asks the widgets about a point
 * through a filter, and each frame the bridge passes on the screen's geometry, then touches, then
 * text and keys.
 */
#include "platform/runtime/UiInputBridge.h"

#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

namespace zv {

UiInputBridge::UiInputBridge(Input& input, UiSystem& ui) : input_(input), ui_(ui)
{
    // The filter captures `this`, so the bridge must live as long as the input may call it.
    input_.SetPressFilter([this](Vec2 point) { return ui_.IsOverWidget(point); });
}

void UiInputBridge::BeginFrame(float /*unscaledDelta*/)
{
    // Size and insets go first, so the pointer calls below meet this frame's values.
    ui_.SetScreenSize(input_.ScreenSize());
    const SafeInsets& insets = input_.Insets();
    ui_.SetSafeInsets({insets.left, insets.bottom}, {insets.right, insets.top});
    for (int i = 0; i < input_.TouchCount(); ++i) {
        const Touch& touch = input_.GetTouch(i);
        switch (touch.phase) {
        case TouchPhase::Began: ui_.PointerDown(touch.id, touch.position); break;
        case TouchPhase::Moved: ui_.PointerMove(touch.id, touch.position); break;
        case TouchPhase::Stationary: break;
        case TouchPhase::Ended: ui_.PointerUp(touch.id, touch.position); break;
        case TouchPhase::Cancelled: ui_.CancelPointers(); break;
        }
    }
    if (!input_.TypedText().empty()) {
        ui_.TypeText(input_.TypedText());
    }
    if (input_.KeyDown(Key::Backspace)) {
        ui_.KeyBackspace();
    }
    if (input_.KeyDown(Key::Enter)) {
        ui_.KeyEnter();
    }
}

} // namespace zv
