/*
 * Plays one controller state at a time on the transforms under its object. Advance takes a ready
 * transition, moves time through the clip while firing the events it passes, and then poses the
 * parts. Binding is lazy: calls that need the controller go through EnsureBound, which resolves
 * parts and triggers anew when another controller has been assigned. Enter raises pass_, and that
 * counter tells the event walk and the pose check that a state was entered, even if it is the same
 * one again.
 */
#include "platform/anim/Animator.h"

#include "platform/anim/AnimationEventListener.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <string>

namespace zv {
namespace {

// A huge step over a very short looping clip stops wrapping here rather than spinning.
constexpr int kMaxHopsPerStep = 64;

} // namespace

void Animator::OnCreate()
{
    system_ = engine().FindSystem<AnimationSystem>();
    if (system_ == nullptr) {
        Log::Error("animator on '" + object().name + "': the engine has no AnimationSystem, so it will never play; "
                   "add one with engine.AddSystem");
        return;
    }
    system_->Register(*this);
}

void Animator::OnDestroy()
{
    if (system_ != nullptr) {
        // The system keeps plain pointers, so a destroyed animator must leave its list.
        system_->Unregister(*this);
        system_ = nullptr;
    }
}

// False means there is no controller or it has no states; State() may only be used after true.
bool Animator::EnsureBound()
{
    if (bound_ != controller) {
        Bind();
    }
    return bound_ != nullptr && state_ >= 0;
}

void Animator::Bind()
{
    // Recorded before anything can fail, so a controller with missing parts or no states is
    // reported once and not on each call.
    bound_ = controller;
    state_ = -1;
    parts_.clear();
    triggers_.clear();
    reportedUnknown_ = false;
    if (bound_ == nullptr) {
        return;
    }
    const std::vector<std::string>& names = bound_->Parts();
    parts_.resize(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        Transform* part = names[i].empty() ? &transform() : transform().FindDescendant(names[i]);
        if (part == nullptr) {
            Log::Error("animator on '" + object().name + "', controller '" + bound_->name + "': part '" + names[i] +
                       "' is not an object under it; its tracks are skipped");
            // The slot stays in place with a null transform, so indices still match the
            // controller's part list and posing passes over it.
            continue;
        }
        // The Ref tells whether the object still exists; the plain transform pointer is used only
        // after that test.
        parts_[i].object = Ref<SceneObject>(part->object());
        parts_[i].transform = part;
    }
    triggers_.assign(bound_->Triggers().size(), 0);
    if (bound_->DefaultState() < 0) {
        Log::Error("animator on '" + object().name + "', controller '" + bound_->name + "': it has no states");
        return;
    }
    Enter(bound_->DefaultState(), 0.0f);
}

void Animator::Enter(int state, float blendSeconds)
{
    blendSeconds_ = blendSeconds;
    blendElapsed_ = 0.0f;
    if (blendSeconds > 0.0f) {
        // Captures the pose as it stands, even halfway through another blend, so the new blend
        // starts without a jump.
        for (PartPose& part : parts_) {
            if (part.transform != nullptr && part.object) {
                part.position = part.transform->LocalPosition();
                part.rotation = part.transform->LocalRotation();
                part.scale = part.transform->LocalScale();
            }
        }
    }
    state_ = state;
    time_ = 0.0f;
    loops_ = 0;
    finished_ = false;
    ++pass_;
}

void Animator::ReportUnknown(std::string_view what, std::string_view name)
{
    // One report per binding, so a wrong name used every frame does not flood the log. Bind allows
    // the next one.
    if (reportedUnknown_) {
        return;
    }
    reportedUnknown_ = true;
    Log::Error("animator on '" + object().name + "', controller '" + (bound_ ? bound_->name : std::string("none")) + "': " +
               std::string(what) + " '" + std::string(name) + "' does not exist");
}

void Animator::SetTrigger(std::string_view trigger)
{
    if (!EnsureBound()) {
        return;
    }
    const int index = bound_->TriggerIndex(trigger);
    if (index < 0) {
        ReportUnknown("trigger", trigger);
        return;
    }
    SetTrigger(index);
}

void Animator::ResetTrigger(std::string_view trigger)
{
    if (EnsureBound()) {
        const int index = bound_->TriggerIndex(trigger);
        index < 0 ? ReportUnknown("trigger", trigger) : ResetTrigger(index);
    }
}

void Animator::SetTrigger(int triggerIndex)
{
    if (EnsureBound() && triggerIndex >= 0 && static_cast<std::size_t>(triggerIndex) < triggers_.size()) {
        // Only sets a flag. It stays set until Advance takes a transition that uses it, or until
        // it is reset.
        triggers_[static_cast<std::size_t>(triggerIndex)] = 1;
    }
}

void Animator::ResetTrigger(int triggerIndex)
{
    if (EnsureBound() && triggerIndex >= 0 && static_cast<std::size_t>(triggerIndex) < triggers_.size()) {
        triggers_[static_cast<std::size_t>(triggerIndex)] = 0;
    }
}

bool Animator::IsTriggerSet(std::string_view trigger)
{
    if (!EnsureBound()) {
        return false;
    }
    const int index = bound_->TriggerIndex(trigger);
    return index >= 0 && triggers_[static_cast<std::size_t>(index)] != 0;
}

void Animator::Play(std::string_view state)
{
    if (!EnsureBound()) {
        return;
    }
    const int index = bound_->StateIndex(state);
    if (index < 0) {
        ReportUnknown("state", state);
        return;
    }
    // Cuts over without a blend, and restarts the state if it is already playing.
    Enter(index, 0.0f);
}

void Animator::Play(int stateIndex)
{
    if (EnsureBound() && stateIndex >= 0 && static_cast<std::size_t>(stateIndex) < bound_->States().size()) {
        Enter(stateIndex, 0.0f);
    }
}

std::string_view Animator::CurrentState() { return EnsureBound() ? std::string_view(State().name) : std::string_view(); }

float Animator::NormalizedTime()
{
    if (!EnsureBound()) {
        return 0.0f;
    }
    const AnimationClip& clip = *State().clip;
    // Whole loops plus the fraction of the current one: two loops and 0.5 s into a 2 s clip give
    // 2.25.
    return static_cast<float>(loops_) + time_ / clip.duration;
}

bool Animator::TryTransition(bool atClipEnd)
{
    // The controller's order is the priority: the first transition that passes all the tests is
    // taken.
    for (const AnimatorTransition& t : bound_->Transitions()) {
        const bool fromAny = t.from == AnimatorController::kAnyState;
        if (!fromAny && t.from != state_) {
            continue;
        }
        if (fromAny && t.to == state_ && !t.canTransitionToSelf) {
            continue;
        }
        if (t.trigger >= 0 && triggers_[static_cast<std::size_t>(t.trigger)] == 0) {
            continue;
        }
        // Such a transition waits for the end of the clip. finished_ keeps it open afterwards, so
        // a trigger set after a one-shot clip has ended still works.
        if (t.exitTime && !atClipEnd && !finished_) {
            continue;
        }
        if (t.trigger >= 0) {
            // Only the trigger of the transition taken is used up; others stay set for later.
            triggers_[static_cast<std::size_t>(t.trigger)] = 0;
        }
        Enter(t.to, t.blendSeconds);
        return true;
    }
    return false;
}

void Animator::Advance(float delta)
{
    if (!EnsureBound()) {
        return;
    }
    // Comes before TryTransition, so a blend that begins in this step starts from zero elapsed
    // time.
    if (IsInTransition()) {
        blendElapsed_ += delta;
    }
    TryTransition(false);
    float remaining = delta;
    // One step may cross several clip ends. In a looping 1 s clip at speed 1, time 0.8 and delta
    // 0.5, the first pass uses 0.2 and wraps, and the second ends at 0.3 with loops_ one higher.
    for (int hop = 0; hop < kMaxHopsPerStep && remaining > 0.0f; ++hop) {
        const AnimatorState& state = State();
        const float duration = state.clip->duration;
        if (state.speed <= 0.0f || finished_) {
            break;
        }
        const float end = time_ + remaining * state.speed;
        if (end < duration) {
            // False means a handler entered another state or swapped the controller, so time_ must
            // not be overwritten with the old clip's time.
            if (FireEvents(time_, end, false)) {
                time_ = end;
            }
            break;
        }
        // Divided by the speed because `remaining` counts frame time and not clip time.
        const float used = (duration - time_) / state.speed;
        if (!FireEvents(time_, duration, true)) {
            break;
        }
        remaining = std::max(0.0f, remaining - used);
        if (state.clip->loop) {
            time_ = 0.0f;
            ++loops_;
        } else {
            time_ = duration;
            finished_ = true;
        }
        // A looping clip never sets finished_, so this is the one point where an exit-time
        // transition can leave it. What remains of the step then plays in the new state.
        TryTransition(true);
    }
    // Tested again because a handler may have switched the animator off or assigned a controller,
    // which is bound here and posed in this same frame.
    if (IsActiveAndEnabled() && EnsureBound()) {
        Pose();
    }
}

// Covers `from` up to but not including `to`, so an event exactly where one step stops fires once,
// in the next step. includeEnd adds the clip's last instant, which a wrap to 0 would otherwise
// skip.
bool Animator::FireEvents(float from, float to, bool includeEnd)
{
    if (State().clip->Events().empty() || !IsActiveAndEnabled()) {
        return true;
    }
    // Held so a handler that swaps the controller cannot free the clip being walked.
    const std::shared_ptr<const AnimationClip> clip = State().clip;
    const std::uint32_t pass = pass_;
    for (const AnimationEvent& event : clip->Events()) {
        if (event.time < from) {
            continue;
        }
        if (event.time > to || (event.time == to && !includeEnd)) {
            break;
        }
        Dispatch(event.operation);
        // pass_ catches a state entered by the handler, including a replay of the current one; the
        // second test catches a new controller that is not bound yet.
        if (pass_ != pass || bound_ != controller) {
            return false;
        }
        // Switched off by a handler: time still moves on, so the events already fired stay fired.
        if (!IsActiveAndEnabled()) {
            return true;
        }
    }
    return true;
}

void Animator::Dispatch(std::string_view operation)
{
    // Climbs from the animator's own object to the nearest one with a listener. All live listeners
    // on that object get the event, and its ancestors do not.
    for (Transform* level = &transform(); level != nullptr; level = level->Parent()) {
        bool delivered = false;
        level->object().ForEachLiveComponent([&](Component& component) {
            if (auto* listener = dynamic_cast<AnimationEventListener*>(&component)) {
                delivered = true;
                listener->OnAnimationEvent(operation);
            }
        });
        if (delivered) {
            return;
        }
    }
}

bool Animator::PoseUnchanged() const
{
    // Equal time is not enough: the last pose must also have been written at full weight in the
    // same pass.
    if (!posedFull_ || posedPass_ != pass_ || posedTime_ != time_ || IsInTransition()) {
        return false;
    }
    const AnimatorState& state = State();
    for (std::size_t i = 0; i < state.clip->Tracks().size(); ++i) {
        const PartPose& part = parts_[static_cast<std::size_t>(state.trackParts[i])];
        if (part.transform == nullptr || !part.object) {
            continue;
        }
        const Transform& t = *part.transform;
        // Other code may have moved the part since the last pose; any difference makes Pose write
        // the clip's values again.
        if (!(t.LocalPosition() == part.posedPosition && t.LocalRotation() == part.posedRotation &&
              t.LocalScale() == part.posedScale)) {
            return false;
        }
    }
    return true;
}

void Animator::Pose()
{
    if (PoseUnchanged()) {
        return;
    }
    const AnimatorState& state = State();
    const AnimationClip& clip = *state.clip;
    const bool blending = IsInTransition();
    // 0.1 s into a 0.4 s blend gives 0.25, a quarter of the way from the pose captured in Enter to
    // the clip.
    const float weight = blending ? blendElapsed_ / blendSeconds_ : 1.0f;
    const std::vector<AnimationTrack>& tracks = clip.Tracks();
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        PartPose& part = parts_[static_cast<std::size_t>(state.trackParts[i])];
        if (part.transform == nullptr || !part.object) {
            continue;
        }
        const AnimationTrack& track = tracks[i];
        if (!track.position.empty()) {
            const Vec3 p = AnimationClip::Sample(track.position, time_);
            part.transform->SetLocalPosition(weight < 1.0f ? Vec3::Lerp(part.position, p, weight) : p);
        }
        if (!track.rotation.empty()) {
            const Quat q = AnimationClip::Sample(track.rotation, time_);
            part.transform->SetLocalRotation(weight < 1.0f ? Quat::Slerp(part.rotation, q, weight) : q);
        }
        if (!track.scale.empty()) {
            const Vec3 s = AnimationClip::Sample(track.scale, time_);
            part.transform->SetLocalScale(weight < 1.0f ? Vec3::Lerp(part.scale, s, weight) : s);
        }
        // Read back from the transform, so the exact comparisons in PoseUnchanged see what it
        // really holds, also for properties without keys.
        part.posedPosition = part.transform->LocalPosition();
        part.posedRotation = part.transform->LocalRotation();
        part.posedScale = part.transform->LocalScale();
    }
    posedPass_ = pass_;
    posedTime_ = time_;
    // A pose written during a blend does not count as final, so a finished clip is still posed
    // once more at full weight when the blend ends.
    posedFull_ = !blending;
}

} // namespace zv
