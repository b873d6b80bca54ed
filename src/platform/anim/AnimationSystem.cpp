/*
 * Steps the registered animators in each late frame and keeps their list valid while event
 * handlers add or remove some during the walk.
 */
#include "platform/anim/AnimationSystem.h"

#include "platform/anim/Animator.h"

#include <algorithm>

namespace zv {

void AnimationSystem::LateFrame(float delta)
{
    advancing_ = true;
    // By index: an event handler may make objects whose animators register here.
    for (std::size_t i = 0; i < animators_.size(); ++i) {
        Animator* animator = animators_[i];
        if (animator != nullptr && animator->IsActiveAndEnabled() && animator->IsStarted()) {
            animator->Advance(delta);
        }
    }
    advancing_ = false;
    if (holes_) {
        std::erase(animators_, nullptr);
        holes_ = false;
    }
}

void AnimationSystem::Register(Animator& animator) { animators_.push_back(&animator); }

void AnimationSystem::Unregister(Animator& animator)
{
    const auto found = std::find(animators_.begin(), animators_.end(), &animator);
    if (found == animators_.end()) {
        return;
    }
    if (advancing_) {
        *found = nullptr;
        // Nulling the slot leaves the indices of the running walk intact; LateFrame erases the
        // nulls afterwards.
        holes_ = true;
    } else {
        *found = animators_.back();
        // The last entry has filled the gap, so nothing shifts, but the order is not kept.
        animators_.pop_back();
    }
}

} // namespace zv
