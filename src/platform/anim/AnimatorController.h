#pragma once

#include "platform/anim/AnimationClip.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

struct AnimatorState {
    std::string name;
    std::uint32_t hash = 0;
    std::shared_ptr<const AnimationClip> clip;
    float speed = 1.0f;
    // Per track of the clip: index into the controller's part list.
    std::vector<int> trackParts;
};

// How a transition is taken: on a trigger, after the source clip finished, or both.
// TransitionSpec::OnTrigger("Attack").Blend(0.1f), TransitionSpec::AtExit(), OnTrigger("Hit").AfterExit().
struct TransitionSpec {
    static TransitionSpec OnTrigger(std::string trigger)
    {
        TransitionSpec rule;
        rule.trigger = std::move(trigger);
        return rule;
    }
    static TransitionSpec AtExit() { return TransitionSpec().AfterExit(); }
    TransitionSpec& AfterExit()
    {
        exitTime = true;
        return *this;
    }
    TransitionSpec& Blend(float seconds)
    {
        blendSeconds = seconds;
        return *this;
    }
    TransitionSpec& ToSelf()
    {
        canTransitionToSelf = true;
        return *this;
    }

    std::string trigger;
    bool exitTime = false;
    float blendSeconds = 0.0f;
    // Only for transitions from any state: whether it may re-enter the state already playing.
    bool canTransitionToSelf = false;
};

struct AnimatorTransition {
    int from = -1;
    int to = 0;
    int trigger = -1;
    bool exitTime = false;
    float blendSeconds = 0.0f;
    bool canTransitionToSelf = false;
};

// States, triggers and transitions of a model. Built once per template and shared, read-only,
// by every copy: std::shared_ptr<const AnimatorController>.
class AnimatorController {
public:
    static constexpr int kAnyState = -1;

    explicit AnimatorController(std::string name_) : name(std::move(name_)) {}

    std::string name;

    // Returns the state's index, or -1 (logged) for a duplicate name or a clip without length.
    // The first state added is the default one.
    int AddState(std::string stateName, std::shared_ptr<const AnimationClip> clip, float speed = 1.0f);
    int AddTrigger(std::string triggerName);
    // Returns false (logged) when a state or trigger is unknown or the transition has no condition.
    bool AddTransition(std::string_view from, std::string_view to, const TransitionSpec& rule);
    bool AddAnyStateTransition(std::string_view to, const TransitionSpec& rule);

    int StateIndex(std::string_view stateName) const { return Find(stateHashes_, stateName); }
    int TriggerIndex(std::string_view triggerName) const { return Find(triggerHashes_, triggerName); }
    int DefaultState() const { return defaultState_; }

    const std::vector<AnimatorState>& States() const { return states_; }
    const std::vector<std::string>& Triggers() const { return triggers_; }
    // Transitions from any state come first: they win over the current state's own.
    const std::vector<AnimatorTransition>& Transitions() const { return transitions_; }
    // Names of every part any clip animates; an animator resolves each once when it binds.
    const std::vector<std::string>& Parts() const { return parts_; }

private:
    static int Find(const std::vector<std::uint32_t>& hashes, std::string_view name);
    bool Add(int from, std::string_view to, const TransitionSpec& rule, std::string_view fromLabel);
    int PartIndex(const std::string& part);

    std::vector<AnimatorState> states_;
    std::vector<std::uint32_t> stateHashes_;
    std::vector<std::string> triggers_;
    std::vector<std::uint32_t> triggerHashes_;
    std::vector<AnimatorTransition> transitions_;
    std::vector<std::string> parts_;
    int defaultState_ = -1;
};

} // namespace zv
