#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace zv {

// A named run of mono float samples at the mixer's rate. Immutable once made, so many sources
// and the mixing thread can share one through std::shared_ptr<const AudioClip>.
class AudioClip {
public:
    static constexpr int kDefaultSampleRate = 44100;

    AudioClip(std::string name, std::vector<float> samples, int sampleRate = kDefaultSampleRate);

    const std::string& Name() const { return name_; }
    std::span<const float> Samples() const { return samples_; }
    std::size_t SampleCount() const { return samples_.size(); }
    int SampleRate() const { return sampleRate_; }
    float Duration() const { return static_cast<float>(samples_.size()) / static_cast<float>(sampleRate_); }
    // The largest absolute sample value.
    float Peak() const { return peak_; }

private:
    std::string name_;
    std::vector<float> samples_;
    int sampleRate_;
    float peak_ = 0.0f;
};

} // namespace zv
