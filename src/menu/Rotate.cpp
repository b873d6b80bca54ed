/*
 * Turns a horizontal drag into a spin about the object's up axis: OnPressBegin arms the drag, and
 * OnFrame follows the finger and slows the spin after release.
 */
#include "menu/Rotate.h"

#include "platform/core/Engine.h"
#include "platform/core/Quat.h"
#include "platform/input/Input.h"

#include <algorithm>

namespace zv {

void Rotate::OnCreate() { input_ = engine().FindSystem<Input>(); }

void Rotate::OnPressBegin() { isDragging_ = true; }

void Rotate::OnFrame()
{
    const float delta = engine().clock.deltaTime;
    const bool held = input_ != nullptr && input_->PointerHeld();
    if (held && isDragging_) {
        const float dx = input_->TouchCount() > 0 ? input_->GetTouch(0).delta.x : 0.0f;
        theSpeed_ = {dx / -100.0f, 0.0f, 0.0f};
        // The clamp stops a long frame from overshooting: 0.02 s closes 10% of the gap, 0.2 s or
        // more all of it.
        const float t = std::clamp(delta * 5.0f, 0.0f, 1.0f);
        avgSpeed_ = avgSpeed_ + (theSpeed_ - avgSpeed_) * t;
    } else {
        if (isDragging_) {
            isDragging_ = false;
            // Coasting starts from the smoothed speed, so the finger's last movement alone does
            // not decide it.
            theSpeed_ = avgSpeed_;
        }
        const float t = std::clamp(delta * lerpSpeed_, 0.0f, 1.0f);
        theSpeed_ = theSpeed_ + (Vec3{} - theSpeed_) * t;
    }

    const float angle = theSpeed_.x * rotationSpeed_;
    if (angle == 0.0f) {
        return;
    }
    const Vec3 up = transform().Up();
    const Quat turn = Quat::Euler(up.x * angle, up.y * angle, up.z * angle);
    transform().SetRotation(turn * transform().Rotation());
}

} // namespace zv
