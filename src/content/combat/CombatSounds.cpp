/*
 * Synthesises the guns' and monsters' sounds in code, with no audio files. Shot, Reload, Voice and
 * Step are recipes: each lays noise and pitch sweeps into a ClipSynth, normalises the mix and
 * builds a named clip. The public methods call them with fixed figures, except the explosion,
 * which mixes layers of its own. Each method keeps its result in a function-local static, so the
 * synthesis runs inside the first call. Every clip has a seed of its own.
 */
#include "content/combat/CombatSounds.h"

#include "content/SynthShapes.h"

#include <string>

namespace zv {

using namespace synth;

namespace {

// A crack of bright noise over a falling thump.
CombatSounds::Clip Shot(const std::string& name, float seconds, float crackHz, float thumpHz, std::uint32_t seed)
{
    // The layers scale with `seconds`, so a shorter shot is also a tighter one. The thump drops to
    // 35% of its starting pitch: 180 Hz falls to 63 Hz for the pistol.
    return ClipSynth(seconds, AudioClip::kDefaultSampleRate, seed)
        .Add(At(SynthLayer::Noise(Env(0.0005f, 0.004f, seconds * 0.45f, 3.0f), crackHz), 0.0f, 1.0f))
        .Add(At(Filtered(SynthLayer::Noise(Env(0.001f, 0.01f, seconds * 0.8f)), 1400.0f, 300.0f), 0.0f, 0.7f))
        .Add(At(SynthLayer::Sweep(thumpHz, thumpHz * 0.35f, Env(0.001f, 0.0f, seconds * 0.5f), Waveform::Triangle), 0.0f,
                0.8f))
        .Normalize(0.95f)
        .Build(name);
}

// Magazine out, magazine in, and the action racked.
CombatSounds::Clip Reload(const std::string& name, float seconds, std::uint32_t seed)
{
    const float in = seconds * 0.55f;
    // The second click of the racking comes a fixed 0.1 s after this and lasts about 0.05 s. At
    // 0.9 s the rack starts at 0.72 s and ends near 0.87 s; a clip under about 0.76 s would cut it
    // off.
    const float rack = seconds * 0.8f;
    return ClipSynth(seconds, AudioClip::kDefaultSampleRate, seed)
        .Add(At(SynthLayer::Noise(Env(0.001f, 0.0f, 0.05f), 3000.0f), 0.05f, 0.6f))
        .Add(At(SynthLayer::Sweep(520.0f, 300.0f, Env(0.001f, 0.0f, 0.06f), Waveform::Square), 0.05f, 0.2f))
        .Add(At(SynthLayer::Noise(Env(0.001f, 0.0f, 0.06f), 2500.0f), in, 0.9f))
        .Add(At(SynthLayer::Sweep(380.0f, 220.0f, Env(0.001f, 0.0f, 0.07f), Waveform::Square), in, 0.3f))
        .Add(At(SynthLayer::Noise(Env(0.001f, 0.02f, 0.08f), 4500.0f), rack, 0.8f))
        .Add(At(SynthLayer::Noise(Env(0.001f, 0.0f, 0.05f), 3500.0f), rack + 0.1f, 0.8f))
        .Normalize(0.7f)
        .Build(name);
}

// A throaty voice: a saw with a slow pitch wobble under breathy noise.
CombatSounds::Clip Voice(const std::string& name, float seconds, float fromHz, float toHz, float wobbleHz, float rasp,
                         std::uint32_t seed)
{
    // The filter follows the pitch, from six times the first frequency to four times the last, so
    // the voice darkens as it falls: 95 to 80 Hz gives 570 to 320 Hz. The envelope's three times
    // add up to 0.95 of the clip, which lets it fade out before the end.
    const SynthLayer throat = Wobbling(
        Filtered(SynthLayer::Sweep(fromHz, toHz, Env(seconds * 0.15f, seconds * 0.35f, seconds * 0.45f), Waveform::Saw),
                 fromHz * 6.0f, toHz * 4.0f),
        wobbleHz, 0.08f);
    const SynthLayer breath =
        Filtered(SynthLayer::Noise(Env(seconds * 0.1f, seconds * 0.4f, seconds * 0.45f)), 1600.0f, 700.0f);
    // The plain sweep doubles the throat an octave lower. The gains can add up to 2.4 when `rasp`
    // is 1, so the finished mix is normalised last; `rasp` therefore shifts the balance towards
    // breath and not the final level.
    return ClipSynth(seconds, AudioClip::kDefaultSampleRate, seed)
        .Add(At(throat, 0.0f, 0.9f))
        .Add(At(SynthLayer::Sweep(fromHz * 0.5f, toHz * 0.5f, Env(seconds * 0.2f, seconds * 0.3f, seconds * 0.45f)), 0.0f,
                0.5f))
        .Add(At(breath, 0.0f, rasp))
        .Normalize(0.85f)
        .Build(name);
}

// A dull thud of a foot on the ground, with a scuff of grit over it.
CombatSounds::Clip Step(const std::string& name, float thumpHz, float scuffHz, std::uint32_t seed)
{
    // The length is fixed, and both layers have died away by about 0.13 s of the 0.18 s.
    return ClipSynth(0.18f, AudioClip::kDefaultSampleRate, seed)
        .Add(At(SynthLayer::Sweep(thumpHz, thumpHz * 0.6f, Env(0.002f, 0.0f, 0.1f, 2.5f)), 0.0f, 1.0f))
        .Add(At(Filtered(SynthLayer::Noise(Env(0.001f, 0.01f, 0.12f, 3.0f)), scuffHz, scuffHz * 0.4f), 0.0f, 0.6f))
        .Normalize(0.8f)
        .Build(name);
}

} // namespace

CombatSounds::Clip CombatSounds::PistolShot()
{
    // C++ initialises a local static once, even if two threads arrive together; later calls just
    // copy the shared pointer. The accessors below work the same way.
    static const Clip clip = Shot("pistol shot", 0.35f, 5000.0f, 180.0f, 31);
    return clip;
}

CombatSounds::Clip CombatSounds::RifleShot()
{
    // Shorter than the pistol's, with a brighter crack over a lower thump, 140 Hz falling to 49
    // Hz.
    static const Clip clip = Shot("rifle shot", 0.22f, 7000.0f, 140.0f, 32);
    return clip;
}

CombatSounds::Clip CombatSounds::PistolReload()
{
    static const Clip clip = Reload("pistol reload", 0.9f, 33);
    return clip;
}

CombatSounds::Clip CombatSounds::RifleReload()
{
    // At 1.4 s the magazine goes in at 0.77 s and the action is racked at 1.12 s.
    static const Clip clip = Reload("rifle reload", 1.4f, 34);
    return clip;
}

CombatSounds::Clip CombatSounds::Explosion()
{
    // The low rumble lasts longest, about 1.35 s of the 1.6 s; the bright burst only sharpens the
    // first 0.12 s.
    static const Clip clip = ClipSynth(1.6f, AudioClip::kDefaultSampleRate, 35)
                                 .Add(At(SynthLayer::Noise(Env(0.002f, 0.05f, 1.3f, 2.5f), 900.0f), 0.0f, 1.0f))
                                 .Add(At(SynthLayer::Sweep(90.0f, 30.0f, Env(0.002f, 0.1f, 1.0f)), 0.0f, 1.0f))
                                 .Add(At(SynthLayer::Noise(Env(0.001f, 0.0f, 0.12f), 6000.0f), 0.0f, 0.6f))
                                 .Normalize(0.95f)
                                 .Build("explosion");
    return clip;
}

// The vector must stay a static returned by reference, because the monster rigs keep its address.
// The same holds for the other lists.
const std::vector<CombatSounds::Clip>& CombatSounds::GhoulGrowls()
{
    static const std::vector<Clip> clips = {Voice("ghoul growl 1", 1.1f, 95.0f, 80.0f, 7.0f, 0.5f, 41),
                                            Voice("ghoul growl 2", 0.9f, 110.0f, 85.0f, 9.0f, 0.6f, 42)};
    return clips;
}

const std::vector<CombatSounds::Clip>& CombatSounds::GhoulRoars()
{
    // About three and a half times the pitch of the growls, with a faster wobble and more breath.
    static const std::vector<Clip> clips = {Voice("ghoul shriek 1", 0.8f, 330.0f, 180.0f, 14.0f, 0.8f, 43),
                                            Voice("ghoul shriek 2", 0.7f, 380.0f, 210.0f, 17.0f, 0.9f, 44)};
    return clips;
}

const std::vector<CombatSounds::Clip>& CombatSounds::GhoulHurt()
{
    // These fall furthest of the ghoul's voices: 240 to 60 Hz is two whole octaves.
    static const std::vector<Clip> clips = {Voice("ghoul death 1", 0.9f, 260.0f, 70.0f, 11.0f, 0.7f, 45),
                                            Voice("ghoul death 2", 1.0f, 240.0f, 60.0f, 8.0f, 0.6f, 46)};
    return clips;
}

const std::vector<CombatSounds::Clip>& CombatSounds::BruteGrowls()
{
    static const std::vector<Clip> clips = {Voice("brute growl 1", 1.4f, 65.0f, 55.0f, 5.0f, 0.4f, 51),
                                            Voice("brute growl 2", 1.2f, 70.0f, 50.0f, 6.0f, 0.5f, 52)};
    return clips;
}

const std::vector<CombatSounds::Clip>& CombatSounds::BruteRoars()
{
    static const std::vector<Clip> clips = {Voice("brute roar 1", 1.2f, 160.0f, 90.0f, 6.0f, 0.9f, 53),
                                            Voice("brute roar 2", 1.0f, 180.0f, 100.0f, 8.0f, 1.0f, 54)};
    return clips;
}

const std::vector<CombatSounds::Clip>& CombatSounds::BruteHurt()
{
    static const std::vector<Clip> clips = {Voice("brute death 1", 1.3f, 150.0f, 40.0f, 5.0f, 0.6f, 55),
                                            Voice("brute death 2", 1.2f, 130.0f, 45.0f, 7.0f, 0.5f, 56)};
    return clips;
}

const std::vector<CombatSounds::Clip>& CombatSounds::GhoulSteps()
{
    static const std::vector<Clip> clips = {Step("ghoul step 1", 110.0f, 1400.0f, 61), Step("ghoul step 2", 95.0f, 1200.0f, 62)};
    return clips;
}

const std::vector<CombatSounds::Clip>& CombatSounds::BruteSteps()
{
    // Steps of both monsters are normalised to the same level, so the brute's extra loudness comes
    // from its rig's stepVolume.
    static const std::vector<Clip> clips = {Step("brute step 1", 70.0f, 700.0f, 63), Step("brute step 2", 62.0f, 600.0f, 64)};
    return clips;
}

} // namespace zv
