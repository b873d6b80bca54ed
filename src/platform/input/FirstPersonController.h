#pragma once

#include "platform/core/Component.h"

#include <functional>

namespace zv {

class CharacterMotor;
class TouchControls;
class Transform;

// Turns the on-screen controls (or keys and mouse) into the player's walking and looking: yaw on the
// body, pitch on the head, walking through the body's character motor. The buttons are handed to
// whatever the level binds to them.
class FirstPersonController : public Component {
public:
    float moveSpeed = 5.0f;
    // Faster than a chasing monster's slowest, so a player who keeps moving can get away; a player
    // backing off while firing keeps the walking pace.
    float sprintSpeed = 7.5f;
    float minPitch = -80.0f;
    float maxPitch = 80.0f;
    Transform* head = nullptr;  // the camera's pivot, a child of the body

    std::function<void()> onFireDown;
    std::function<void()> onFireUp;
    std::function<void()> onZoom;
    std::function<void()> onTorch;
    std::function<void()> onUse;
    std::function<void()> onReload;

    void OnCreate() override;
    void OnFrame() override;
    void OnDisable() override;

    float Yaw() const { return yaw_; }
    float Pitch() const { return pitch_; }
    void SetYaw(float degrees);
    bool FireHeld() const { return fireHeld_; }
    bool Sprinting() const { return sprinting_; }

private:
    void ApplyLook() const;

    TouchControls* controls_ = nullptr;
    CharacterMotor* motor_ = nullptr;
    float yaw_ = 0.0f;
    float pitch_ = 0.0f;
    bool fireHeld_ = false;
    bool sprinting_ = false;
};

} // namespace zv
