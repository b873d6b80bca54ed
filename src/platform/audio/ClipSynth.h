#pragma once

#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zv {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

// Loudness over a layer's life: rise to full, stay, then fall to silence.
struct Envelope {
    float attack = 0.002f;  // seconds from silence to full
    float hold = 0.0f;      // seconds at full
    float decay = 0.25f;    // seconds from full to silence
    float curve = 2.0f;     // shape of the fall: 1 is a straight line, higher drops faster at first

    float Length() const { return attack + hold + decay; }
    float At(float seconds) const;
};

// One voice of a synthesised clip. Pitch sweeps exponentially from startHz to endHz over the
// envelope; noise ignores pitch and takes its colour from the filters.
struct SynthLayer {
    Waveform waveform = Waveform::Sine;
    float startHz = 440.0f;
    float endHz = 440.0f;
    float amplitude = 1.0f;
    float offset = 0.0f;          // seconds into the clip where the layer begins
    Envelope envelope;
    float lowPassStartHz = 0.0f;  // 0 leaves the layer unfiltered; the cutoff sweeps to lowPassEndHz
    float lowPassEndHz = 0.0f;    // 0 keeps lowPassStartHz
    float highPassHz = 0.0f;      // 0 keeps the lows
    float wobbleHz = 0.0f;        // pitch modulation rate, for growls and creaks
    float wobbleDepth = 0.0f;     // as a fraction of the pitch

    static SynthLayer Tone(float hz, const Envelope& envelope, Waveform waveform = Waveform::Sine);
    static SynthLayer Sweep(float fromHz, float toHz, const Envelope& envelope, Waveform waveform = Waveform::Sine);
    static SynthLayer Noise(const Envelope& envelope, float lowPassHz = 0.0f);
};

// Makes clips in code from summed layers, so the game needs no sample files:
//   ClipSynth(0.3f).Add(SynthLayer::Noise({.decay = 0.2f}, 2000)).Add(SynthLayer::Sweep(180, 60, {.decay = 0.25f}))
//       .Normalize(0.9f).Build("shot");
// The clip is exactly `seconds` long (rounded to whole samples); layers that run past the end are cut.
// Without Normalize the sum is clamped to [-1, 1]. Noise is seeded, so a clip is the same every run.
class ClipSynth {
public:
    explicit ClipSynth(float seconds, int sampleRate = AudioClip::kDefaultSampleRate, std::uint32_t seed = 1);

    ClipSynth& Add(const SynthLayer& layer);
    // Makes a clip to be played over and over: a layer that runs past the end goes on at the start,
    // so a sound that swells across the loop point has no seam. Layers that hold through the whole
    // loop join up only when they repeat within it (a whole number of cycles in the loop's length).
    ClipSynth& Looping();
    // Scales the finished clip so that its loudest sample is `peak`, in [0, 1].
    ClipSynth& Normalize(float peak);

    std::shared_ptr<const AudioClip> Build(std::string name) const;

private:
    void Render(const SynthLayer& layer, std::vector<float>& out, std::uint32_t& noiseState) const;

    std::size_t sampleCount_;
    int sampleRate_;
    std::uint32_t seed_;
    std::vector<SynthLayer> layers_;
    std::optional<float> peak_;
    bool looping_ = false;
};

} // namespace zv
