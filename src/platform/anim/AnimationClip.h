#pragma once

#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"

#include <string>
#include <string_view>
#include <vector>

namespace zv {

template <class T>
struct Keyframe {
    float time = 0.0f;
    T value{};
};

// Key-frames of one named part of the model; an empty part name is the animator's own object.
struct AnimationTrack {
    std::string part;
    std::vector<Keyframe<Vec3>> position;
    std::vector<Keyframe<Quat>> rotation;
    std::vector<Keyframe<Vec3>> scale;

    AnimationTrack& PositionKey(float time, const Vec3& value);
    AnimationTrack& RotationKey(float time, const Quat& value);
    AnimationTrack& ScaleKey(float time, const Vec3& value);
};

struct AnimationEvent {
    float time = 0.0f;
    std::string operation;
};

// Key-framed local transforms of named parts, linear between keys (slerp for rotations),
// with events that call a named operation when play passes their time.
class AnimationClip {
public:
    AnimationClip(std::string name_, float duration_, bool loop_) : name(std::move(name_)), duration(duration_), loop(loop_) {}

    std::string name;
    float duration;
    bool loop;

    // Finds the part's track or adds it.
    AnimationTrack& Track(std::string_view part);
    // Kept in time order, so firing walks them front to back.
    AnimationClip& AddEvent(float time, std::string operation);

    const std::vector<AnimationTrack>& Tracks() const { return tracks_; }
    const std::vector<AnimationEvent>& Events() const { return events_; }

    static Vec3 Sample(const std::vector<Keyframe<Vec3>>& keys, float time);
    static Quat Sample(const std::vector<Keyframe<Quat>>& keys, float time);

private:
    std::vector<AnimationTrack> tracks_;
    std::vector<AnimationEvent> events_;
};

} // namespace zv
