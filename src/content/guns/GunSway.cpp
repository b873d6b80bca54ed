/*
 * Compares the mount's pose with last frame's to measure turning and walking, then eases a lag
 * angle and a bob towards what those speeds call for. The result is written as the local pose of
 * the component's own object. OnStart records a first pose so the first frame doesn't measure from
 * a default one.
 */
#include "content/guns/GunSway.h"

#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zv {

namespace {

constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;
constexpr float kStridesPerMetre = 1.7f;

} // namespace

void GunSway::OnStart() { Remember(); }

void GunSway::Remember()
{
    if (mount != nullptr) {
        lastRotation_ = mount->Rotation();
        lastPosition_ = mount->Position();
    }
}

void GunSway::OnFrame()
{
    const float dt = engine().clock.deltaTime;
    if (mount == nullptr || dt <= 0.0f) {
        return;
    }
    // Where the view pointed last frame, seen from where it points now.
    const Quat now = mount->Rotation();
    // Turning by +2 degrees of yaw puts the old direction at about -2, so the lag comes out
    // opposite to the turn and the gun trails.
    const Vec3 before = now.Inverse() * (lastRotation_ * Vec3::Forward());
    const float turnedYaw = std::atan2(before.x, before.z) * kDegrees;
    const float turnedPitch = std::atan2(-before.y, std::hypot(before.x, before.z)) * kDegrees;
    const Vec3 moved = mount->Position() - lastPosition_;
    const float speed = std::hypot(moved.x, moved.z) / dt;
    // Must follow the measurements above, which need the old pose, and come before the next frame.
    Remember();

    // The exponential makes the easing independent of frame rate: at a rate of 10 and 60 frames a
    // second, about 15 percent of the gap closes each frame.
    const float follow = 1.0f - std::exp(-settleRate * dt);
    const float reach = maxLagDegrees;
    // Turning 2 degrees in a sixtieth of a second is 120 a second, which asks for 3.6 degrees of
    // lag; 3 degrees would ask for 5.4 and is held to 4.
    yawLag_ += (std::clamp(turnedYaw / dt * lagSeconds, -reach, reach) - yawLag_) * follow;
    pitchLag_ += (std::clamp(turnedPitch / dt * lagSeconds, -reach, reach) - pitchLag_) * follow;
    bobWeight_ += (std::clamp(speed / walkingSpeed, 0.0f, 1.0f) - bobWeight_) * follow;
    // The phase grows with distance covered, so the bob stops where it is when the player does.
    // Wrapping at a full circle keeps the float precise.
    bobPhase_ = std::fmod(bobPhase_ + speed * dt * kStridesPerMetre, 2.0f * std::numbers::pi_v<float>);

    const float height = bobMetres * bobWeight_;
    // The absolute value makes the gun dip on both the left and the right swing, twice for each
    // full sideways cycle.
    offset_ = {std::sin(bobPhase_) * height, -std::fabs(std::sin(bobPhase_)) * height * 0.7f, 0.0f};
    transform().SetLocalPosition(offset_);
    transform().SetLocalRotation(Quat::Euler(pitchLag_, yawLag_, -yawLag_ * 0.6f));
}

} // namespace zv
