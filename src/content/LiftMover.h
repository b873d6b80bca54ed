#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vec3.h"

namespace zv {

class RigidBody;

// Carries a kinematic platform between its start and start + travel, pausing at each end.
class LiftMover : public Component {
public:
    Vec3 travel{0.0f, 4.0f, 0.0f};
    float travelSeconds = 4.0f;
    float pauseSeconds = 2.0f;

    void OnStart() override;
    void OnPhysicsStep() override;

private:
    RigidBody* body_ = nullptr;
    Vec3 start_;
    float clock_ = 0.0f;
};

} // namespace zv
