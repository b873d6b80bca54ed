/*
 * Turns float samples into 16-bit steps scaled to the clip's own peak, after checking the sample
 * rate.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace zv {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)), sampleRate_(sampleRate)
{
    if (sampleRate_ <= 0) {
        throw std::invalid_argument("audio clip '" + name_ + "': sample rate must be positive, got " +
                                    std::to_string(sampleRate_));
    }
    for (const float s : samples) {
        peak_ = std::max(peak_, std::abs(s));
    }
    constexpr float kLargestStep = 32767.0f;
    step_ = peak_ / kLargestStep;
    // A silent clip has no peak to divide by. With peak 0.5, a sample of 0.25 becomes 16383.5,
    // stored as 16384.
    const float toSteps = peak_ > 0.0f ? kLargestStep / peak_ : 0.0f;
    steps_.reserve(samples.size());
    for (const float s : samples) {
        steps_.push_back(static_cast<std::int16_t>(std::lround(s * toSteps)));
    }
}

} // namespace zv
