/*
 * Builds clips from keys and events and samples their tracks at a given time. Insertion keeps each
 * list in time order, so callers may add keys in any order, and both Sample overloads rely on that
 * order when Locate searches for the keys around a time.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cstddef>

namespace zv {
namespace {

template <class T>
void InsertKey(std::vector<Keyframe<T>>& keys, float time, const T& value)
{
    const auto at = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const Keyframe<T>& key) { return t < key.time; });
    // A key with the same time as an earlier one goes after it.
    keys.insert(at, Keyframe<T>{time, value});
}

// Index of the last key at or before `time`, and the blend factor towards the next one.
template <class T>
std::size_t Locate(const std::vector<Keyframe<T>>& keys, float time, float& blend)
{
    blend = 0.0f;
    // Needs at least one key. Times outside the keys hold the first or last value.
    if (time <= keys.front().time) {
        return 0;
    }
    if (time >= keys.back().time) {
        return keys.size() - 1;
    }
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const Keyframe<T>& key) { return t < key.time; });
    const std::size_t index = static_cast<std::size_t>(next - keys.begin()) - 1;
    const float span = keys[index + 1].time - keys[index].time;
    // With keys at 1 and 3, time 1.5 gives index 0 and a blend of 0.25.
    blend = span > 0.0f ? (time - keys[index].time) / span : 1.0f;
    return index;
}

} // namespace

AnimationTrack& AnimationTrack::PositionKey(float time, const Vec3& value)
{
    InsertKey(position, time, value);
    return *this;
}

AnimationTrack& AnimationTrack::RotationKey(float time, const Quat& value)
{
    // Slerp expects unit quaternions.
    InsertKey(rotation, time, value.Normalized());
    return *this;
}

AnimationTrack& AnimationTrack::ScaleKey(float time, const Vec3& value)
{
    InsertKey(scale, time, value);
    return *this;
}

AnimationTrack& AnimationClip::Track(std::string_view part)
{
    for (AnimationTrack& track : tracks_) {
        if (track.part == part) {
            return track;
        }
    }
    // Adding a track may move the others, so references returned earlier can become invalid.
    AnimationTrack& added = tracks_.emplace_back();
    added.part = std::string(part);
    return added;
}

AnimationClip& AnimationClip::AddEvent(float time, std::string operation)
{
    const auto at = std::upper_bound(events_.begin(), events_.end(), time,
                                     [](float t, const AnimationEvent& e) { return t < e.time; });
    events_.insert(at, AnimationEvent{time, std::move(operation)});
    return *this;
}

Vec3 AnimationClip::Sample(const std::vector<Keyframe<Vec3>>& keys, float time)
{
    float blend = 0.0f;
    const std::size_t i = Locate(keys, time, blend);
    // A blend of 0 includes the last key, where keys[i + 1] would lie past the end.
    return blend > 0.0f ? Vec3::Lerp(keys[i].value, keys[i + 1].value, blend) : keys[i].value;
}

Quat AnimationClip::Sample(const std::vector<Keyframe<Quat>>& keys, float time)
{
    float blend = 0.0f;
    const std::size_t i = Locate(keys, time, blend);
    return blend > 0.0f ? Quat::Slerp(keys[i].value, keys[i + 1].value, blend) : keys[i].value;
}

} // namespace zv
