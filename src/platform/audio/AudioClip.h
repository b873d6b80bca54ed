#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace zv {

// A named run of mono samples at the mixer's rate. Immutable once made, so many sources and the
// mixing thread can share one through std::shared_ptr<const AudioClip>. Made from floats and kept
// as 16-bit steps of the clip's own peak: half the memory, and finer than any output plays.
class AudioClip {
public:
    static constexpr int kDefaultSampleRate = 44100;

    AudioClip(std::string name, std::vector<float> samples, int sampleRate = kDefaultSampleRate);

    const std::string& Name() const { return name_; }
    // The stored steps; a step is worth Step() of a float sample.
    std::span<const std::int16_t> Steps() const { return steps_; }
    float Step() const { return step_; }
    float Sample(std::size_t index) const { return static_cast<float>(steps_[index]) * step_; }
    std::size_t SampleCount() const { return steps_.size(); }
    int SampleRate() const { return sampleRate_; }
    float Duration() const { return static_cast<float>(steps_.size()) / static_cast<float>(sampleRate_); }
    // The largest absolute sample value.
    float Peak() const { return peak_; }

private:
    std::string name_;
    std::vector<std::int16_t> steps_;
    int sampleRate_;
    float peak_ = 0.0f;
    float step_ = 0.0f;
};

} // namespace zv
