/*
 * Builds the tables an animator plays from: states, triggers, transitions and the list of animated
 * parts. States and triggers are found by name hash, in hash vectors kept parallel to the data, so
 * an index found in the hashes also addresses the entry itself. Transitions store indices instead
 * of names, so the states and the trigger they use have to be added first. A rejected call logs
 * its reason and leaves the tables as they were.
 */
#include "platform/anim/AnimatorController.h"

#include "platform/anim/NameHash.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace zv {

// Returns the first entry with the same hash and never sees the text, so two names with one hash
// can't be told apart here; AddState and AddTrigger therefore refuse such a clash.
int AnimatorController::Find(const std::vector<std::uint32_t>& hashes, std::string_view name)
{
    const std::uint32_t hash = HashName(name);
    for (std::size_t i = 0; i < hashes.size(); ++i) {
        if (hashes[i] == hash) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Parts are matched by full text and added on first use, so clips that animate the same part share
// one index.
int AnimatorController::PartIndex(const std::string& part)
{
    const auto found = std::find(parts_.begin(), parts_.end(), part);
    if (found != parts_.end()) {
        return static_cast<int>(found - parts_.begin());
    }
    parts_.push_back(part);
    return static_cast<int>(parts_.size()) - 1;
}

int AnimatorController::AddState(std::string stateName, std::shared_ptr<const AnimationClip> clip, float speed)
{
    const std::string where = "animator controller '" + name + "', state '" + stateName + "': ";
    if (StateIndex(stateName) >= 0) {
        Log::Error(where + "a state of that name (or of the same name hash) already exists");
        return -1;
    }
    // The negated comparison also turns away a NaN duration, which `duration <= 0` would let
    // through.
    if (clip == nullptr || !(clip->duration > 0.0f)) {
        Log::Error(where + "expected a clip with a duration above 0");
        return -1;
    }
    if (!(speed >= 0.0f)) {
        Log::Error(where + "expected a playback speed of 0 or more");
        return -1;
    }
    AnimatorState& state = states_.emplace_back();
    state.hash = HashName(stateName);
    state.name = std::move(stateName);
    state.speed = speed;
    // If the first clip has tracks for "body" and "arm", its state gets {0, 1}; a second clip with
    // "arm" and "leg" then gets {1, 2}.
    for (const AnimationTrack& track : clip->Tracks()) {
        state.trackParts.push_back(PartIndex(track.part));
    }
    // The clip is moved only now because the loop above still reads its tracks.
    state.clip = std::move(clip);
    stateHashes_.push_back(state.hash);
    if (defaultState_ < 0) {
        defaultState_ = static_cast<int>(states_.size()) - 1;
    }
    return static_cast<int>(states_.size()) - 1;
}

int AnimatorController::AddTrigger(std::string triggerName)
{
    // Adding the same trigger again just returns its index; a different name with the same hash is
    // an error, since lookups would confuse the two.
    if (const int existing = TriggerIndex(triggerName); existing >= 0) {
        if (triggers_[static_cast<std::size_t>(existing)] != triggerName) {
            Log::Error("animator controller '" + name + "', trigger '" + triggerName + "': its name hash clashes with trigger '" +
                       triggers_[static_cast<std::size_t>(existing)] + "'; rename one");
            return -1;
        }
        return existing;
    }
    triggerHashes_.push_back(HashName(triggerName));
    triggers_.push_back(std::move(triggerName));
    return static_cast<int>(triggers_.size()) - 1;
}

bool AnimatorController::AddTransition(std::string_view from, std::string_view to, const TransitionSpec& rule)
{
    const int source = StateIndex(from);
    if (source < 0) {
        Log::Error("animator controller '" + name + "': transition source '" + std::string(from) + "' is not a state");
        return false;
    }
    return Add(source, to, rule, from);
}

bool AnimatorController::AddAnyStateTransition(std::string_view to, const TransitionSpec& rule)
{
    return Add(kAnyState, to, rule, "any state");
}

bool AnimatorController::Add(int from, std::string_view to, const TransitionSpec& rule, std::string_view fromLabel)
{
    const std::string where =
        "animator controller '" + name + "', transition " + std::string(fromLabel) + " -> " + std::string(to) + ": ";
    const int target = StateIndex(to);
    if (target < 0) {
        Log::Error(where + "the target is not a state");
        return false;
    }
    int trigger = -1;
    if (!rule.trigger.empty()) {
        trigger = TriggerIndex(rule.trigger);
        if (trigger < 0) {
            Log::Error(where + "trigger '" + rule.trigger + "' is not a trigger; add it with AddTrigger first");
            return false;
        }
    }
    // With neither condition nothing could ever set the transition off.
    if (trigger < 0 && !rule.exitTime) {
        Log::Error(where + "expected a trigger, an exit time or both");
        return false;
    }
    if (!(rule.blendSeconds >= 0.0f)) {
        Log::Error(where + "expected a blend of 0 seconds or more");
        return false;
    }
    const AnimatorTransition transition{from, target, trigger, rule.exitTime, rule.blendSeconds, rule.canTransitionToSelf};
    // Inserting before the first state-owned entry keeps the any-state ones in front and in the
    // order they were added: [any1, any2, own1] becomes [any1, any2, any3, own1]. With no owned
    // entry yet, the search yields end() and this appends.
    if (from == kAnyState) {
        const auto firstOwn = std::find_if(transitions_.begin(), transitions_.end(),
                                           [](const AnimatorTransition& t) { return t.from != kAnyState; });
        transitions_.insert(firstOwn, transition);
    } else {
        transitions_.push_back(transition);
    }
    return true;
}

} // namespace zv
