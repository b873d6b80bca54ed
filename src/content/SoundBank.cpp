/*
 * Synthesises five short sound effects from layers of tone, sweep and noise. Each method keeps its
 * clip in a function-local static, so the first call builds it and later calls hand out the same
 * shared pointer; C++ runs that first build once even if several threads arrive together. Within a
 * clip, Env shapes a layer over time, At gives it a start and a loudness, and Normalize sets the
 * level of the whole mix before Build names it.
 */
#include "content/SoundBank.h"

#include "content/SynthShapes.h"

namespace zv {

using namespace synth;

std::shared_ptr<const AudioClip> SoundBank::Collect()
{
    // Two rising chimes.
    static const auto clip = ClipSynth(0.35f, AudioClip::kDefaultSampleRate, 11)
                                 .Add(At(SynthLayer::Tone(880.0f, Env(0.003f, 0.02f, 0.15f)), 0.0f, 0.6f))
                                 .Add(At(SynthLayer::Tone(1320.0f, Env(0.003f, 0.03f, 0.18f)), 0.09f, 0.6f))
                                 .Normalize(0.7f)
                                 .Build("collect");
    return clip;
}

std::shared_ptr<const AudioClip> SoundBank::Equip()
{
    // The square sweep shares the second noise burst's start at 0.14, so the two are heard as one
    // hit.
    static const auto clip = ClipSynth(0.3f, AudioClip::kDefaultSampleRate, 12)
                                 .Add(At(SynthLayer::Noise(Env(0.001f, 0.0f, 0.05f), 3500.0f), 0.0f, 0.8f))
                                 .Add(At(SynthLayer::Noise(Env(0.001f, 0.0f, 0.07f), 2500.0f), 0.14f, 0.9f))
                                 .Add(At(SynthLayer::Sweep(300.0f, 180.0f, Env(0.001f, 0.0f, 0.08f), Waveform::Square), 0.14f, 0.3f))
                                 .Normalize(0.7f)
                                 .Build("equip");
    return clip;
}

std::shared_ptr<const AudioClip> SoundBank::Hurt()
{
    SynthLayer groan = SynthLayer::Sweep(220.0f, 110.0f, Env(0.01f, 0.08f, 0.3f), Waveform::Saw);
    groan.lowPassStartHz = 1200.0f;
    groan.lowPassEndHz = 500.0f;
    groan.wobbleHz = 18.0f;
    groan.wobbleDepth = 0.06f;
    static const auto clip = ClipSynth(0.45f, AudioClip::kDefaultSampleRate, 13)
                                 .Add(At(SynthLayer::Noise(Env(0.001f, 0.0f, 0.12f), 1800.0f), 0.0f, 0.7f))
                                 .Add(At(groan, 0.0f, 0.8f))
                                 .Normalize(0.8f)
                                 .Build("hurt");
    return clip;
}

std::shared_ptr<const AudioClip> SoundBank::Click()
{
    static const auto clip = ClipSynth(0.08f, AudioClip::kDefaultSampleRate, 14)
                                 .Add(At(SynthLayer::Noise(Env(0.0005f, 0.0f, 0.02f), 6000.0f), 0.0f, 0.9f))
                                 .Add(At(SynthLayer::Tone(2400.0f, Env(0.0005f, 0.0f, 0.015f)), 0.0f, 0.4f))
                                 .Normalize(0.6f)
                                 .Build("click");
    return clip;
}

std::shared_ptr<const AudioClip> SoundBank::Door()
{
    SynthLayer creak = SynthLayer::Sweep(180.0f, 260.0f, Env(0.05f, 0.4f, 0.3f), Waveform::Saw);
    creak.lowPassStartHz = 900.0f;
    creak.wobbleHz = 31.0f;
    creak.wobbleDepth = 0.12f;
    // The creak lasts 0.05 + 0.4 + 0.3 = 0.75 s, so drawing it out much further needs a longer
    // clip as well.
    static const auto clip = ClipSynth(0.8f, AudioClip::kDefaultSampleRate, 15)
                                 .Add(At(creak, 0.0f, 0.6f))
                                 .Normalize(0.6f)
                                 .Build("door");
    return clip;
}

} // namespace zv
