/*
 * Steps through a model's clips, fitting the camera to each and keeping the caption in step.
 * OnStart and Step both go through PlayClip, which measures the clip, starts it and then writes
 * the caption. The measuring plays the same animator and disturbs the pose, so it has to come
 * before the real start. After that, OnFrame only reads the keys and restarts a finished clip.
 */
#include "content/viewer/ClipStepper.h"

#include "content/viewer/PoseSweep.h"
#include "content/viewer/Turntable.h"
#include "content/viewer/ViewerFraming.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace zv {

void ClipStepper::OnStart()
{
    input_ = engine().FindSystem<Input>();
    if (model != nullptr) {
        // Captured before PlayClip, because FrameClip restores this pose before and after
        // measuring.
        rest_.Capture(*model);
    }
    PlayClip();
}

void ClipStepper::OnFrame()
{
    if (input_ != nullptr) {
        if (input_->KeyDown(Key::Right) || input_->KeyDown(Key::N)) {
            Step(1);
        } else if (input_->KeyDown(Key::Left) || input_->KeyDown(Key::P)) {
            Step(-1);
        }
        if (input_->KeyDown(Key::Space) && turntable != nullptr) {
            turntable->paused = !turntable->paused;
        }
    }
    ReplayFinishedClip();
}

int ClipStepper::ClipCount() const
{
    return animator != nullptr && animator->controller ? static_cast<int>(animator->controller->States().size()) : 0;
}

void ClipStepper::Step(int by)
{
    const int count = ClipCount();
    if (count == 0) {
        return;
    }
    // The second modulo handles stepping back, since C++ keeps the sign: from clip 0 of 5, -1 % 5
    // is -1, plus 5 is 4, the last clip.
    clip = ((clip + by) % count + count) % count;
    PlayClip();
}

void ClipStepper::PlayClip()
{
    FrameClip();
    StartClip();
    ShowCaption();
}

void ClipStepper::StartClip()
{
    heldFor_ = 0.0f;
    if (ClipCount() == 0) {
        return;
    }
    // A held pose leaves the animator disabled, so it is switched on again for the next clip.
    animator->SetEnabled(true);
    animator->Play(clip);
    if (poseAt) {
        const AnimationClip& shown = *animator->controller->States()[static_cast<std::size_t>(clip)].clip;
        // With poseAt 2.5 and a one-second clip, a loop is held at 0.5 and a single play at its
        // end, 1.0. The cap keeps an infinite time from making fmod return NaN.
        const float at = shown.loop ? std::fmod(std::min(*poseAt, 1.0e6f), shown.duration)
                                    : std::min(*poseAt, shown.duration);
        animator->Advance(at);
        animator->SetEnabled(false);  // held at that pose
    }
}

// Swept with the turntable square, so the reach measured about the axis is the model's own.
void ClipStepper::FrameClip()
{
    // Done ahead of the early return, so the old clip's pose is dropped even with no camera to
    // fit.
    rest_.Restore();
    if (framing == nullptr || model == nullptr) {
        return;
    }
    Transform* table = turntable != nullptr ? &turntable->transform() : nullptr;
    const Quat turned = table != nullptr ? table->LocalRotation() : Quat::Identity();
    if (table != nullptr) {
        table->SetLocalRotation(Quat::Identity());
    }
    framing->Enclose(ClipCount() > 0 ? PoseSweep::Swept(*model, *animator, clip) : PoseSweep::Drawn(*model));
    if (table != nullptr) {
        table->SetLocalRotation(turned);
    }
    // The sweep ends on the clip's last sample; this clears it before StartClip.
    rest_.Restore();
}

void ClipStepper::ReplayFinishedClip()
{
    if (poseAt || ClipCount() == 0 || animator->NormalizedTime() < 1.0f ||
        animator->controller->States()[static_cast<std::size_t>(clip)].clip->loop) {
        return;
    }
    // Time counts only once the clip has ended. The replay calls StartClip alone, as framing and
    // caption still match.
    heldFor_ += engine().clock.deltaTime;
    if (heldFor_ >= holdSeconds) {
        StartClip();
    }
}

void ClipStepper::ShowCaption()
{
    if (caption == nullptr) {
        return;
    }
    const int count = ClipCount();
    std::string text = modelName;
    if (count == 0) {
        text += "   no animation clips";
    } else {
        text += "   clip " + std::to_string(clip + 1) + "/" + std::to_string(count) + ": " +
                std::string(animator->CurrentState());
        text += "   Left/Right: clip   Space: turn";
    }
    caption->SetText(text);
}

} // namespace zv
