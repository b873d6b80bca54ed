#pragma once

#include "platform/core/Bounds.h"
#include "platform/core/Component.h"
#include "platform/core/Vec3.h"

namespace zv {

// Keeps a turning model in view from the camera on its object: the upright cylinder the model sweeps
// as it turns fits inside the view on both sides, so the shorter side of any screen frames it.
// Refits whenever the screen changes shape.
class ViewerFraming : public Component {
public:
    Vec3 focus;                 // the middle of the model
    float halfHeight = 1.0f;    // of the swept cylinder
    float radius = 0.5f;        // of the swept cylinder
    float pitchDegrees = 10.0f; // looking down onto the floor
    float margin = 1.06f;       // room around the model

    // Frames everything inside `bounds` (in the turntable's space, the turning axis through x = z = 0).
    void Enclose(const Bounds& bounds);

    void OnStart() override;
    void OnFrame() override;

private:
    void Fit();

    float fittedAspect_ = 0.0f;
};

} // namespace zv
