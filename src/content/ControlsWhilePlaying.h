#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace zv {

class FirstPersonController;
class TouchControls;

// The on-screen stick and buttons belong to play: once the level is won or lost they give way to
// the end panels, and while it is paused they give no output. It runs while paused to see that.
class ControlsWhilePlaying : public Component {
public:
    ControlsWhilePlaying() { runsWhilePaused = true; }

    void OnStart() override;
    void OnFrame() override;

private:
    TouchControls* controls_ = nullptr;
    Ref<FirstPersonController> body_;
};

} // namespace zv
