#pragma once

#include "platform/core/Component.h"
#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"

namespace zv {

class Transform;

// Lets the gun in the hand trail a little behind the view as the player turns, and bob as they
// walk. Moves only its own object, which sits between the animated model and its drawn parts, so
// the bullets' muzzle point and the clips' kick and reload are untouched.
class GunSway : public Component {
public:
    Transform* mount = nullptr;    // what the player turns and carries: the gun's root under the camera
    float lagSeconds = 0.03f;      // degrees of lag per degree a second of turning
    float maxLagDegrees = 4.0f;
    float bobMetres = 0.006f;
    float walkingSpeed = 4.0f;     // at which the bob is at its full height
    float settleRate = 10.0f;      // how fast the gun catches up, per second

    Vec3 Offset() const { return offset_; }

    void OnStart() override;
    void OnFrame() override;

private:
    void Remember();

    Quat lastRotation_;
    Vec3 lastPosition_;
    float yawLag_ = 0.0f;
    float pitchLag_ = 0.0f;
    float bobPhase_ = 0.0f;
    float bobWeight_ = 0.0f;
    Vec3 offset_;
};

} // namespace zv
