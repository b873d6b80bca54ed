/*
 * Ties a scene object's lifecycle to the shared crowd and forwards its path requests to
 * NavigationSystem, which does the planning. Enabling registers and joins, disabling or destroying
 * unregisters; in between, the system's physics step writes velocity_, moves the object and calls
 * TurnToward. system_ is a cached pointer that the system's destructor sets back to null, so the
 * methods check it before use.
 */
#include "platform/nav/NavAgent.h"

#include "platform/core/Angles.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Quat.h"
#include "platform/nav/NavigationSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zv {

namespace {

constexpr float kDegreesPerRadian = 180.0f / std::numbers::pi_v<float>;
// Compared with a squared length, so turning stops below 0.01 units per second.
constexpr float kMinTurnSpeedSquared = 1e-4f;

// Yaw 0 looks along +z and grows toward +x: (1, 0, 0) gives 90.
float YawOf(const Vec3& direction) { return std::atan2(direction.x, direction.z) * kDegreesPerRadian; }

} // namespace

NavigationSystem* NavAgent::System()
{
    if (system_ == nullptr) {
        system_ = engine().FindSystem<NavigationSystem>();
        if (system_ == nullptr && !missingSystemReported_) {
            missingSystemReported_ = true;
            Log::Error("navigation agent on '" + object().name +
                       "' found no NavigationSystem; add one to the engine before building the scene");
        }
    }
    return system_;
}

void NavAgent::OnCreate() { System(); }

void NavAgent::OnEnable()
{
    // The agent stays registered even when joining fails, so a later Bake finds it and joins it.
    if (NavigationSystem* system = System()) {
        system->Register(*this);
        system->Join(*this);
    }
}

void NavAgent::OnDisable()
{
    if (system_ != nullptr) {
        system_->Unregister(*this);
    }
    velocity_ = Vec3::Zero();
}

void NavAgent::OnDestroy()
{
    if (system_ != nullptr) {
        system_->Unregister(*this);
    }
}

bool NavAgent::SetDestination(Vec3 destination)
{
    if (system_ == nullptr || !IsActiveAndEnabled()) {
        return false;
    }
    return system_->RequestDestination(*this, destination);
}

void NavAgent::ResetPath()
{
    if (system_ != nullptr) {
        system_->StopAgent(*this);
    }
}

void NavAgent::SetSpeed(float newSpeed)
{
    speed = newSpeed;
    if (system_ != nullptr) {
        system_->PushParameters(*this);
    }
}

bool NavAgent::PathPending() const { return system_ != nullptr && system_->AgentPathPending(*this); }

bool NavAgent::HasPath() const { return system_ != nullptr && system_->AgentHasPath(*this); }

float NavAgent::RemainingDistance() const
{
    return system_ != nullptr ? system_->AgentRemainingDistance(*this) : 0.0f;
}

void NavAgent::SetDrivesTransform(bool drives)
{
    if (drives == drivesTransform_) {
        return;
    }
    drivesTransform_ = drives;
    // The crowd position may have moved away from the object while driving was off.
    if (drives && InCrowd()) {
        Warp(transform().Position());
    }
}

bool NavAgent::Warp(Vec3 position)
{
    if (system_ == nullptr || !registered_) {
        transform().SetPosition(position);
        return false;
    }
    // Leave clears both flags, so the wish to travel is noted first and handed to Join as a
    // waiting destination, which Join requests again.
    const bool resume = hasDestination_ || destinationAwaitsCrowd_;
    const Vec3 destination = destination_;
    const bool drives = drivesTransform_;
    system_->Leave(*this);
    transform().SetPosition(position);
    // Joining snaps the object onto the mesh; a warp always places the object, driven or not.
    drivesTransform_ = true;
    destination_ = destination;
    destinationAwaitsCrowd_ = resume;
    const bool joined = system_->Join(*this);
    drivesTransform_ = drives;
    return joined;
}

void NavAgent::TurnToward(const Vec3& velocity, float step)
{
    const Vec3 flat{velocity.x, 0.0f, velocity.z};
    if (flat.LengthSquared() < kMinTurnSpeedSquared) {
        return;
    }
    const float current = YawOf(transform().Forward());
    const float wanted = YawOf(flat);
    const float maxTurn = std::max(angularSpeed, 0.0f) * step;
    // Wrapping picks the short way round: from 170 to -170 the difference of -340 becomes 20. At
    // 120 degrees per second and a step of 0.02 the turn is limited to 2.4.
    const float turn = std::clamp(WrapDegreesMinus180To180(wanted - current), -maxTurn, maxTurn);
    transform().SetRotation(Quat::AngleAxis(current + turn, Vec3::Up()));
}

} // namespace zv
