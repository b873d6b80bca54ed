#pragma once

#include "platform/anim/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/Quat.h"
#include "platform/core/Ref.h"
#include "platform/core/Vec3.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace zv {

class AnimationSystem;

// Plays an AnimatorController on the model under its object: poses the named parts, takes
// transitions, and calls clip events on the nearest listening components (own object, then ancestors).
// Advanced by the AnimationSystem after frame callbacks and routines; disabled, it poses and fires nothing.
class Animator : public Component {
public:
    std::shared_ptr<const AnimatorController> controller;

    // A set trigger stays set until a transition consumes it.
    void SetTrigger(std::string_view trigger);
    void ResetTrigger(std::string_view trigger);
    void SetTrigger(int triggerIndex);
    void ResetTrigger(int triggerIndex);
    bool IsTriggerSet(std::string_view trigger);

    // Jumps straight to the state, from its start.
    void Play(std::string_view state);
    void Play(int stateIndex);

    std::string_view CurrentState();
    // Completed loops plus the fraction of the current one; a finished one-shot clip reads 1.
    float NormalizedTime();
    bool IsInTransition() const { return blendSeconds_ > 0.0f && blendElapsed_ < blendSeconds_; }

    // One step of play; the AnimationSystem calls it for every live animator.
    void Advance(float delta);

    void OnCreate() override;
    void OnDestroy() override;

private:
    struct PartPose {
        Ref<SceneObject> object;
        Transform* transform = nullptr;
        Vec3 position;
        Quat rotation;
        Vec3 scale;
        // The local transform as the last pose left it.
        Vec3 posedPosition;
        Quat posedRotation;
        Vec3 posedScale;
    };

    bool EnsureBound();
    void Bind();
    void Enter(int state, float blendSeconds);
    bool TryTransition(bool atClipEnd);
    // False when an event handler jumped to another pass (Play, a new controller); the step ends there.
    bool FireEvents(float from, float to, bool includeEnd);
    void Dispatch(std::string_view operation);
    void Pose();
    // A held pose (same pass, same time, fully blended) whose parts nobody has moved since.
    bool PoseUnchanged() const;
    const AnimatorState& State() const { return bound_->States()[static_cast<std::size_t>(state_)]; }
    void ReportUnknown(std::string_view what, std::string_view name);

    AnimationSystem* system_ = nullptr;
    std::shared_ptr<const AnimatorController> bound_;
    std::vector<PartPose> parts_;
    std::vector<std::uint8_t> triggers_;
    int state_ = -1;
    float time_ = 0.0f;
    int loops_ = 0;
    bool finished_ = false;
    float blendSeconds_ = 0.0f;
    float blendElapsed_ = 0.0f;
    std::uint32_t pass_ = 0;
    std::uint32_t posedPass_ = 0;
    float posedTime_ = -1.0f;
    bool posedFull_ = false;
    bool reportedUnknown_ = false;
};

} // namespace zv
