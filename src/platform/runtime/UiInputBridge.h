#pragma once

#include "platform/core/EngineSystem.h"

namespace zv {

class Input;
class UiSystem;

// Hands this frame's touches and typed keys to the widgets, and tells the input which presses the
// widgets take, so that a press on a widget never reaches the world behind it.
class UiInputBridge final : public EngineSystem {
public:
    UiInputBridge(Input& input, UiSystem& ui);
    void BeginFrame(float unscaledDelta) override;

private:
    Input& input_;
    UiSystem& ui_;
};

} // namespace zv
