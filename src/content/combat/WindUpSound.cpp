/*
 * Synthesises the two wind-up clips in code. Snarl mixes a wobbling saw sweep, a quieter sweep an
 * octave below it and filtered noise, and Ghoul and Brute call it with their own length, pitch
 * range and seed.
 */
#include "content/combat/WindUpSound.h"

#include "content/SynthShapes.h"

#include <string>

namespace zv {

using namespace synth;

namespace {

// A rasping voice that climbs in pitch and loudness to the blow, over a hiss drawn in with it.
WindUpSound::Clip Snarl(const std::string& name, float seconds, float fromHz, float toHz, std::uint32_t seed)
{
    // The envelope's three parts add up to the whole clip, as they do in the other layers. The
    // filter bounds follow the pitch: 150 to 420 Hz gives 600 and 3360.
    const SynthLayer throat = Wobbling(
        Filtered(SynthLayer::Sweep(fromHz, toHz, Env(seconds * 0.7f, seconds * 0.2f, seconds * 0.1f), Waveform::Saw),
                 fromHz * 4.0f, toHz * 8.0f),
        23.0f, 0.12f);
    const SynthLayer hiss =
        Filtered(SynthLayer::Noise(Env(seconds * 0.6f, seconds * 0.3f, seconds * 0.1f)), 900.0f, 3200.0f);
    return ClipSynth(seconds, AudioClip::kDefaultSampleRate, seed)
        .Add(At(throat, 0.0f, 1.0f))
        .Add(At(SynthLayer::Sweep(fromHz * 0.5f, toHz * 0.5f, Env(seconds * 0.6f, seconds * 0.3f, seconds * 0.1f)),
                0.0f, 0.45f))
        .Add(At(hiss, 0.0f, 0.5f))
        .Normalize(0.9f)
        .Build(name);
}

} // namespace

WindUpSound::Clip WindUpSound::Ghoul()
{
    // A function-local static, so the synthesis runs on the first call and later calls share that
    // clip.
    static const Clip clip = Snarl("ghoul wind-up", 0.6f, 150.0f, 420.0f, 71);
    return clip;
}

WindUpSound::Clip WindUpSound::Brute()
{
    static const Clip clip = Snarl("brute wind-up", 0.7f, 80.0f, 230.0f, 72);
    return clip;
}

} // namespace zv
