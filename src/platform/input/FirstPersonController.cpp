/*
 * Applies each frame's ControlState to the player: look first, then walking, then the bound button
 * callbacks. OnCreate finds the controls and the motor; without controls a frame does nothing,
 * without a motor the player can still look and press buttons.
 */
#include "platform/input/FirstPersonController.h"

#include "platform/core/Angles.h"
#include "platform/core/Engine.h"
#include "platform/input/TouchControls.h"
#include "platform/physics/CharacterMotor.h"

#include <algorithm>

namespace zv {

namespace {
void Call(const std::function<void()>& f)
{
    if (f) {
        f();
    }
}
} // namespace

void FirstPersonController::OnCreate()
{
    controls_ = engine().FindSystem<TouchControls>();
    motor_ = object().GetComponent<CharacterMotor>();
    // Starts from the body's own heading, so the first ApplyLook does not snap it round to zero.
    yaw_ = transform().Rotation().EulerAngles().y;
}

void FirstPersonController::SetYaw(float degrees)
{
    yaw_ = degrees;
    ApplyLook();
}

void FirstPersonController::ApplyLook() const
{
    transform().SetRotation(Quat::AngleAxis(yaw_, Vec3::Up()));
    if (head != nullptr) {
        // A positive turn about x looks down, so looking up lowers the angle.
        head->SetLocalRotation(Quat::AngleAxis(-pitch_, Vec3::Right()));
    }
}

void FirstPersonController::OnFrame()
{
    if (controls_ == nullptr) {
        return;
    }
    const ControlState& state = controls_->State();
    yaw_ = WrapDegrees0To360(yaw_ + state.lookDegrees.x);
    pitch_ = std::clamp(pitch_ + state.lookDegrees.y, minPitch, maxPitch);
    ApplyLook();

    if (motor_ != nullptr) {
        const Quat facing = Quat::AngleAxis(yaw_, Vec3::Up());
        // Built from yaw alone, so looking up or down neither slows the walk nor tilts it off the
        // ground plane.
        const Vec3 walk = facing * Vec3::Right() * state.move.x + facing * Vec3::Forward() * state.move.y;
        const bool backingOffWhileFiring = state.move.y < 0.0f && state.fireHeld;
        sprinting_ = state.sprint && state.move.Dot(state.move) > 0.0f && !backingOffWhileFiring;
        motor_->SetMoveVelocity(walk * (sprinting_ ? sprintSpeed : moveSpeed));
    }

    // Stored before the callbacks run, so one that asks FireHeld() gets this frame's answer.
    fireHeld_ = state.fireHeld;
    if (state.fireDown) {
        Call(onFireDown);
    }
    if (state.fireUp) {
        Call(onFireUp);
    }
    if (state.zoomPressed) {
        Call(onZoom);
    }
    if (state.usePressed) {
        Call(onUse);
    }
    if (state.torchPressed) {
        Call(onTorch);
    }
    if (state.reloadPressed) {
        Call(onReload);
    }
}

void FirstPersonController::OnDisable()
{
    if (motor_ != nullptr) {
        motor_->SetMoveVelocity(Vec3::Zero());
    }
    // A fire still held gets its closing onFireUp here, since no later frame may deliver it. The
    // flag is cleared first, so a second OnDisable does not send it again.
    if (fireHeld_) {
        fireHeld_ = false;
        Call(onFireUp);
    }
}

} // namespace zv
