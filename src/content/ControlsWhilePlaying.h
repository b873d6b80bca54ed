#pragma once

#include "platform/core/Component.h"

namespace zv {

class TouchControls;

// The on-screen stick and buttons belong to play: once the level is won or lost they give way to
// the end panels.
class ControlsWhilePlaying : public Component {
public:
    void OnStart() override;
    void OnFrame() override;

private:
    TouchControls* controls_ = nullptr;
};

} // namespace zv
