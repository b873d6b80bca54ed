#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace zv {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)), samples_(std::move(samples)), sampleRate_(sampleRate)
{
    if (sampleRate_ <= 0) {
        throw std::invalid_argument("audio clip '" + name_ + "': sample rate must be positive, got " +
                                    std::to_string(sampleRate_));
    }
    for (const float s : samples_) {
        peak_ = std::max(peak_, std::abs(s));
    }
}

} // namespace zv
