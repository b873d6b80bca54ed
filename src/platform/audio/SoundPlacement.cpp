#include "platform/audio/SoundPlacement.h"

#include <algorithm>

namespace zv {

namespace {

// The last part of the range over which a sound fades to nothing, so it does not drop out at once.
constexpr float kFadeShare = 0.2f;

} // namespace

float SoundPlacement::Attenuation(float distance, const Rolloff& rolloff)
{
    const float near = std::max(rolloff.minDistance, 1e-3f);
    const float far = std::max(rolloff.maxDistance, near);
    if (distance >= far) {
        return 0.0f;
    }
    if (distance <= near) {
        return 1.0f;
    }
    const float fadeLength = (far - near) * kFadeShare;
    const float fade = std::clamp((far - distance) / fadeLength, 0.0f, 1.0f);
    return near / distance * fade;
}

StereoGain SoundPlacement::Place(const ListenerPose& listener, const Vec3& source, const Rolloff& rolloff)
{
    const Vec3 offset = listener.rotation.Inverse() * (source - listener.position);
    const float distance = offset.Length();
    const float loudness = Attenuation(distance, rolloff);
    if (loudness <= 0.0f || distance < 1e-4f) {
        return StereoGain::Centred(loudness);
    }
    const float nearness = std::min(distance / std::max(rolloff.minDistance, 1e-3f), 1.0f);
    return StereoGain::Panned(offset.x / distance * nearness, loudness);
}

} // namespace zv
