#pragma once

#include "platform/core/Component.h"

namespace zv {

// Turns its object slowly about the vertical axis, so a model is seen from every side.
class Turntable : public Component {
public:
    float degreesPerSecond = 20.0f;
    float angle = 0.0f;
    bool paused = false;

    void OnStart() override;
    void OnFrame() override;

private:
    void Apply();
};

} // namespace zv
