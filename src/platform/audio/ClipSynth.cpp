/*
 * Renders clips by summing layers into one float buffer. Add, Looping and Normalize only record
 * what is wanted; Build does the work, running Render for each layer in the order added, then
 * scaling, clamping and handing the samples to an AudioClip. Build changes no member, so calling
 * it again gives the same samples.
 */
#include "platform/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace zv {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// A xorshift step, which never leaves a state of 0; the constructor therefore turns seed 0 into 1.
// Dividing by 2^31 gives 0 to 2, and taking 1 off gives -1 to 1.
float NextNoise(std::uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
}

// Phase counts cycles from 0 to 1. The triangle rises from -1 at phase 0 to 1 at 0.5, then falls
// back through 0 at 0.75.
float Oscillate(Waveform waveform, float phase, std::uint32_t& noiseState)
{
    switch (waveform) {
    case Waveform::Sine:
        return std::sin(kTwoPi * phase);
    case Waveform::Square:
        return phase < 0.5f ? 1.0f : -1.0f;
    case Waveform::Triangle:
        return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
    case Waveform::Saw:
        return 2.0f * phase - 1.0f;
    case Waveform::Noise:
        return NextNoise(noiseState);
    }
    return 0.0f;
}

// Exponential between two positive values, which is how pitch and cutoff sweeps sound even.
float Glide(float from, float to, float t)
{
    // The power needs a positive ratio, so a zero or negative end falls back to a straight line.
    // From 400 to 100 at t 0.5 the power gives 200, where a line would give 250.
    if (from <= 0.0f || to <= 0.0f) {
        return from + (to - from) * t;
    }
    return from * std::pow(to / from, t);
}

// The share of the gap to the input that the filter closes per sample: about 0.133 for 1000 Hz at
// 44100, and nearer 1 for higher cutoffs.
float OnePoleCoefficient(float cutoffHz, int sampleRate)
{
    return 1.0f - std::exp(-kTwoPi * cutoffHz / static_cast<float>(sampleRate));
}

} // namespace

// With attack 0.1, hold 0.2, decay 0.4 and curve 2, time 0.5 lies 0.2 into the fall: half is left,
// and squared that gives 0.25. A zero attack or decay never reaches its division.
float Envelope::At(float seconds) const
{
    if (seconds < 0.0f) {
        return 0.0f;
    }
    if (seconds < attack) {
        return seconds / attack;
    }
    seconds -= attack;
    if (seconds <= hold) {
        return 1.0f;
    }
    seconds -= hold;
    if (seconds >= decay) {
        return 0.0f;
    }
    const float left = 1.0f - seconds / decay;
    // The usual shapes without a power per sample: long beds are rendered at start-up.
    if (curve == 1.0f) {
        return left;
    }
    if (curve == 2.0f) {
        return left * left;
    }
    return std::pow(left, curve);
}

SynthLayer SynthLayer::Tone(float hz, const Envelope& envelope, Waveform waveform)
{
    return Sweep(hz, hz, envelope, waveform);
}

SynthLayer SynthLayer::Sweep(float fromHz, float toHz, const Envelope& envelope, Waveform waveform)
{
    SynthLayer layer;
    layer.waveform = waveform;
    layer.startHz = fromHz;
    layer.endHz = toHz;
    layer.envelope = envelope;
    return layer;
}

SynthLayer SynthLayer::Noise(const Envelope& envelope, float lowPassHz)
{
    SynthLayer layer;
    layer.waveform = Waveform::Noise;
    layer.envelope = envelope;
    layer.lowPassStartHz = lowPassHz;
    return layer;
}

ClipSynth::ClipSynth(float seconds, int sampleRate, std::uint32_t seed)
    : sampleCount_(0), sampleRate_(sampleRate), seed_(seed == 0 ? 1 : seed)
{
    // Written as a negated comparison so that a NaN length is refused too.
    if (sampleRate <= 0 || !(seconds >= 0.0f)) {
        throw std::invalid_argument("clip synth: expected a positive sample rate and a length of zero or more seconds");
    }
    sampleCount_ = static_cast<std::size_t>(std::lround(static_cast<double>(seconds) * sampleRate));
}

ClipSynth& ClipSynth::Add(const SynthLayer& layer)
{
    layers_.push_back(layer);
    return *this;
}

ClipSynth& ClipSynth::Looping()
{
    looping_ = true;
    return *this;
}

ClipSynth& ClipSynth::Normalize(float peak)
{
    peak_ = std::clamp(peak, 0.0f, 1.0f);
    return *this;
}

void ClipSynth::Render(const SynthLayer& layer, std::vector<float>& out, std::uint32_t& noiseState) const
{
    const float rate = static_cast<float>(sampleRate_);
    const float length = layer.envelope.Length();
    if (length <= 0.0f || out.empty()) {
        return;
    }
    // A negative offset starts the layer at the clip's beginning. An offset past the end of a
    // plain clip leaves `end` below `first`, so nothing is added.
    const auto first = static_cast<std::size_t>(std::max(0.0f, std::round(layer.offset * rate)));
    const auto count = static_cast<std::size_t>(std::ceil(length * rate));
    // A loop's layers run on past its end into its start; a plain clip cuts them.
    const std::size_t end = looping_ ? first + count : std::min(out.size(), first + count);
    const float cutoffEnd = layer.lowPassEndHz > 0.0f ? layer.lowPassEndHz : layer.lowPassStartHz;
    const bool cutoffSweeps = cutoffEnd != layer.lowPassStartHz;
    const float steadyLowPass = layer.lowPassStartHz > 0.0f ? OnePoleCoefficient(layer.lowPassStartHz, sampleRate_) : 0.0f;
    const float highPass = layer.highPassHz > 0.0f ? OnePoleCoefficient(layer.highPassHz, sampleRate_) : 0.0f;
    const bool pitchSweeps = layer.startHz != layer.endHz;

    // Kept in double: a held tone's phase must not drift over a long loop, or its ends will not meet.
    double phase = 0.0;
    float lowPassed = 0.0f;
    float highPassLows = 0.0f;
    std::size_t at = first % out.size();
    for (std::size_t i = first; i < end; ++i) {
        const float t = static_cast<float>(i - first) / rate;
        const float progress = t / length;
        float value = Oscillate(layer.waveform, static_cast<float>(phase), noiseState);
        if (layer.lowPassStartHz > 0.0f) {
            const float coefficient =
                cutoffSweeps ? OnePoleCoefficient(Glide(layer.lowPassStartHz, cutoffEnd, progress), sampleRate_) : steadyLowPass;
            // The low-pass output creeps towards the input. The high-pass below tracks the lows in
            // the same way and subtracts them.
            lowPassed += coefficient * (value - lowPassed);
            value = lowPassed;
        }
        if (highPass > 0.0f) {
            highPassLows += highPass * (value - highPassLows);
            value -= highPassLows;
        }
        out[at] += value * layer.amplitude * layer.envelope.At(t);
        at = at + 1 == out.size() ? 0 : at + 1;

        float hz = pitchSweeps ? Glide(layer.startHz, layer.endHz, progress) : layer.startHz;
        if (layer.wobbleHz > 0.0f) {
            hz *= 1.0f + layer.wobbleDepth * std::sin(kTwoPi * layer.wobbleHz * t);
        }
        // Phase is accumulated, not computed from time, so a changing pitch bends the wave without
        // a jump. Dropping whole cycles keeps it within one.
        phase += static_cast<double>(std::max(hz, 0.0f)) / sampleRate_;
        phase -= std::floor(phase);
    }
}

std::shared_ptr<const AudioClip> ClipSynth::Build(std::string name) const
{
    std::vector<float> samples(sampleCount_, 0.0f);
    // One noise state runs through all layers, so two noise layers get different stretches of it,
    // and the order of Add affects the result.
    std::uint32_t noiseState = seed_;
    for (const SynthLayer& layer : layers_) {
        Render(layer, samples, noiseState);
    }
    float loudest = 0.0f;
    for (const float s : samples) {
        loudest = std::max(loudest, std::abs(s));
    }
    // Scaling comes before the clamp, so a sum peaking at 2.5 is brought down whole instead of
    // having its tops cut off. Silence is left alone, as it has no peak to divide by.
    if (peak_ && loudest > 0.0f) {
        const float gain = *peak_ / loudest;
        for (float& s : samples) {
            s *= gain;
        }
    }
    for (float& s : samples) {
        s = std::clamp(s, -1.0f, 1.0f);
    }
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples), sampleRate_);
}

} // namespace zv
