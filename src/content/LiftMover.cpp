/*
 * Drives a platform from a clock kept by physics steps: the clock gives a place in a repeating
 * cycle, a cosine eases it, and the result is an offset from the position saved in OnStart.
 */
#include "content/LiftMover.h"

#include "platform/core/Engine.h"
#include "platform/physics/RigidBody.h"

#include <algorithm>
#include <cmath>

namespace zv {

void LiftMover::OnStart()
{
    body_ = object().GetComponent<RigidBody>();
    start_ = transform().Position();
}

void LiftMover::OnPhysicsStep()
{
    clock_ += engine().clock.fixedStep;
    // With 4 s of travel and 2 s of pause the cycle is 12 s; at t = 3 along is 0.25 and eased
    // about 0.15.
    const float cycle = 2.0f * (travelSeconds + pauseSeconds);
    const float t = std::fmod(clock_, cycle);
    // pause at the bottom, rise, pause at the top, sink
    float along = 0.0f;
    if (t < pauseSeconds) {
        along = 0.0f;
    } else if (t < pauseSeconds + travelSeconds) {
        along = (t - pauseSeconds) / travelSeconds;
    } else if (t < 2.0f * pauseSeconds + travelSeconds) {
        along = 1.0f;
    } else {
        along = 1.0f - (t - 2.0f * pauseSeconds - travelSeconds) / travelSeconds;
    }
    const float eased = 0.5f - 0.5f * std::cos(std::clamp(along, 0.0f, 1.0f) * 3.14159265f);
    const Vec3 target = start_ + travel * eased;
    if (body_ != nullptr) {
        body_->MovePosition(target);
    } else {
        transform().SetPosition(target);
    }
}

} // namespace zv
