#pragma once

#include "platform/audio/StereoGain.h"
#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"

namespace zv {

// Where the player hears from: the eye's place and the way it faces (+z ahead, +x to the right).
struct ListenerPose {
    Vec3 position;
    Quat rotation;
};

// How far a positioned sound carries: full loudness within `minDistance`, falling with the inverse
// of the distance beyond it, and faded out to silence by `maxDistance`.
struct Rolloff {
    float minDistance = 2.0f;
    float maxDistance = 50.0f;
};

// The stereo gain of a sound at a place in the world, heard by a listener.
class SoundPlacement {
public:
    static float Attenuation(float distance, const Rolloff& rolloff);
    // Balanced by the direction across the view; a sound inside `minDistance` is drawn toward the
    // centre as it nears, so a source on the player's own body sounds inside the head.
    static StereoGain Place(const ListenerPose& listener, const Vec3& source, const Rolloff& rolloff);
};

} // namespace zv
