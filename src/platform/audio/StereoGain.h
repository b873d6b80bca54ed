#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zv {

// How loud a voice is in each ear. Panning keeps the sum of the squares, so a sound moving across
// the view keeps its loudness; a centred sound is at √½ in each channel.
struct StereoGain {
    float left = 0.0f;
    float right = 0.0f;

    // `pan` from -1 (all left) through 0 (centre) to 1 (all right), `loudness` from 0.
    static StereoGain Panned(float pan, float loudness = 1.0f)
    {
        const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * std::numbers::pi_v<float> * 0.25f;
        return {std::cos(angle) * loudness, std::sin(angle) * loudness};
    }
    static StereoGain Centred(float loudness = 1.0f) { return Panned(0.0f, loudness); }

    float Loudness() const { return std::sqrt(left * left + right * right); }
    bool operator==(const StereoGain&) const = default;
};

} // namespace zv
