#include "content/Soundtrack.h"

#include "content/SynthShapes.h"

#include <array>
#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <mutex>
#include <string>

namespace zv {

using namespace synth;

namespace {

constexpr float kMusicSeconds = 16.0f;  // four bars of four beats at 60 a minute
constexpr float kBarSeconds = 4.0f;
constexpr float kBedSeconds = 12.0f;

// The loops are long, soft and dark (nothing in them above a few kilohertz), so a third of the
// mixer's rate keeps what they have at a third of the memory.
constexpr int kLoopSampleRate = AudioClip::kDefaultSampleRate / 3;

float Note(int midi) { return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f); }

using Maker = std::shared_ptr<const AudioClip> (*)(int);

Soundtrack::PendingClip Later(Maker make, int theme)
{
    return std::async(std::launch::async, make, theme).share();
}

int Wrap(int theme) { return ((theme % Soundtrack::kLevelThemes) + Soundtrack::kLevelThemes) % Soundtrack::kLevelThemes; }

// A theme's clip while it is being made, and then only as long as something plays or holds it: a
// level's loops take megabytes, and the levels left behind need not keep theirs.
struct ThemeClip {
    Soundtrack::PendingClip making;
    std::weak_ptr<const AudioClip> made;
};

bool Finished(const Soundtrack::PendingClip& clip)
{
    return clip.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

Soundtrack::PendingClip Ready(std::shared_ptr<const AudioClip> clip)
{
    std::promise<std::shared_ptr<const AudioClip>> made;
    made.set_value(std::move(clip));
    return made.get_future().share();
}

// Starts making a theme's clip when it is asked for and no one holds it still; asked for again
// while held, it is the same clip.
Soundtrack::PendingClip Once(std::array<ThemeClip, Soundtrack::kLevelThemes>& themes, Maker make, int theme)
{
    static std::mutex guard;
    const std::lock_guard lock(guard);
    for (ThemeClip& t : themes) {
        if (t.making.valid() && Finished(t.making)) {
            t.made = t.making.get();
            t.making = {};
        }
    }
    ThemeClip& wanted = themes[static_cast<std::size_t>(Wrap(theme))];
    if (wanted.making.valid()) {
        return wanted.making;
    }
    if (std::shared_ptr<const AudioClip> held = wanted.made.lock()) {
        return Ready(std::move(held));
    }
    wanted.making = Later(make, Wrap(theme));
    return wanted.making;
}

// A held tone that repeats a whole number of times within the loop, so it has no seam.
SynthLayer Drone(float hz, float seconds, float amplitude)
{
    const float whole = std::round(hz * seconds) / seconds;
    return At(SynthLayer::Tone(whole, Env(0.0f, seconds, 0.0f)), 0.0f, amplitude);
}

struct Chord {
    int root;
    int upper;  // a third or fifth above, from the same octave
};

struct Theme {
    std::array<Chord, 4> bars;
    int droneNote;
    std::array<int, 6> bell;   // a slow line over the chords, 0 for a rest
    float padCutoffHz;
    std::uint32_t seed;
};

// A soft pad that swells through each bar into the next, a drone under it and a sparse bell line.
std::shared_ptr<const AudioClip> Music(const Theme& theme, const std::string& name)
{
    ClipSynth music(kMusicSeconds, kLoopSampleRate, theme.seed);
    music.Looping();
    music.Add(Drone(Note(theme.droneNote), kMusicSeconds, 0.35f));
    music.Add(Drone(Note(theme.droneNote + 7), kMusicSeconds, 0.12f));
    for (std::size_t bar = 0; bar < theme.bars.size(); ++bar) {
        const float start = static_cast<float>(bar) * kBarSeconds;
        for (const int note : {theme.bars[bar].root, theme.bars[bar].upper}) {
            const SynthLayer pad = Filtered(SynthLayer::Tone(Note(note), Env(1.4f, 1.6f, 2.6f, 1.0f), Waveform::Triangle),
                                            theme.padCutoffHz, theme.padCutoffHz * 0.6f);
            music.Add(At(Wobbling(pad, 0.25f, 0.004f), start, 0.3f));
        }
    }
    for (std::size_t i = 0; i < theme.bell.size(); ++i) {
        if (theme.bell[i] == 0) {
            continue;
        }
        const float at = 1.0f + static_cast<float>(i) * kMusicSeconds / static_cast<float>(theme.bell.size());
        music.Add(At(SynthLayer::Tone(Note(theme.bell[i]), Env(0.004f, 0.05f, 2.4f, 2.5f)), at, 0.22f));
        music.Add(At(SynthLayer::Tone(Note(theme.bell[i] + 12) * 1.003f, Env(0.004f, 0.0f, 1.2f, 3.0f)), at, 0.06f));
    }
    return music.Normalize(0.6f).Build(name);
}

// Moving air: two stretches of dark noise, each swelling in as the other fades, with the cutoff
// drifting so that it gusts.
void AddWind(ClipSynth& bed, float seconds, float fromHz, float toHz, float amplitude)
{
    const float half = seconds * 0.5f;
    bed.Add(At(Filtered(SynthLayer::Noise(Env(half, 0.0f, half, 1.0f)), fromHz, toHz), 0.0f, amplitude));
    bed.Add(At(Filtered(SynthLayer::Noise(Env(half, 0.0f, half, 1.0f)), toHz, fromHz), half, amplitude));
}

// Water falling drop by drop from a vault: a quick downward chirp.
void AddDrip(ClipSynth& bed, float at, float hz, float amplitude)
{
    bed.Add(At(SynthLayer::Sweep(hz, hz * 0.45f, Env(0.001f, 0.0f, 0.07f, 2.5f)), at, amplitude));
}

// A bell far off: a low strike with its out-of-tune partials, dying slowly.
void AddToll(ClipSynth& bed, float at, float hz, float amplitude)
{
    bed.Add(At(SynthLayer::Tone(hz, Env(0.003f, 0.1f, 5.0f, 2.0f)), at, amplitude));
    bed.Add(At(SynthLayer::Tone(hz * 2.76f, Env(0.003f, 0.0f, 2.5f, 2.5f)), at, amplitude * 0.35f));
    bed.Add(At(SynthLayer::Tone(hz * 5.4f, Env(0.002f, 0.0f, 0.9f, 3.0f)), at, amplitude * 0.12f));
}

// Timber or iron giving under load.
void AddCreak(ClipSynth& bed, float at, float fromHz, float toHz, float amplitude)
{
    const SynthLayer creak = Wobbling(
        Filtered(SynthLayer::Sweep(fromHz, toHz, Env(0.08f, 0.5f, 0.35f), Waveform::Saw), 900.0f, 600.0f), 23.0f, 0.15f);
    bed.Add(At(creak, at, amplitude));
}

// The chapel yard: wind over the graves and a bell tolling far away.
void FillYard(ClipSynth& bed)
{
    AddWind(bed, kBedSeconds, 350.0f, 1100.0f, 0.8f);
    AddToll(bed, 2.5f, 98.0f, 0.35f);
}

// The salt warehouse: a machine's low hum, draughts through the doors, beams creaking.
void FillWarehouse(ClipSynth& bed)
{
    bed.Add(Drone(50.0f, kBedSeconds, 0.3f));
    bed.Add(Drone(100.0f, kBedSeconds, 0.12f));
    bed.Add(Drone(150.5f, kBedSeconds, 0.05f));  // just off the harmonic: the hum beats slowly
    AddWind(bed, kBedSeconds, 250.0f, 600.0f, 0.5f);
    AddCreak(bed, 3.0f, 140.0f, 185.0f, 0.25f);
    AddCreak(bed, 8.6f, 170.0f, 120.0f, 0.2f);
}

// The bone catacombs: a deep drone of the earth, a faint hollow breath and water dripping.
void FillCatacomb(ClipSynth& bed)
{
    bed.Add(Drone(41.25f, kBedSeconds, 0.4f));
    bed.Add(Drone(61.9f, kBedSeconds, 0.12f));
    AddWind(bed, kBedSeconds, 160.0f, 320.0f, 0.45f);
    constexpr std::array<std::pair<float, float>, 7> kDrips = {
        {{0.7f, 2100.0f}, {2.9f, 1750.0f}, {3.35f, 1900.0f}, {5.8f, 2300.0f}, {7.4f, 1600.0f}, {9.9f, 2000.0f}, {10.3f, 1850.0f}}};
    for (const auto& [at, hz] : kDrips) {
        AddDrip(bed, at, hz, 0.25f);
    }
}

std::shared_ptr<const AudioClip> Bed(const std::string& name, std::uint32_t seed, void (*fill)(ClipSynth&))
{
    ClipSynth bed(kBedSeconds, kLoopSampleRate, seed);
    bed.Looping();
    fill(bed);
    return bed.Normalize(0.6f).Build(name);
}

std::shared_ptr<const AudioClip> MakeMenuMusic(int /*theme*/)
{
    // A minor: A, F, D minor, E; the bell line falls and rises again.
    return Music({.bars = {{{45, 52}, {41, 48}, {38, 45}, {40, 47}}},
                  .droneNote = 33,
                  .bell = {64, 60, 0, 62, 59, 57},
                  .padCutoffHz = 900.0f,
                  .seed = 81},
                 "menu music");
}

std::shared_ptr<const AudioClip> MakeLevelMusic(int theme)
{
    static const std::array<Theme, Soundtrack::kLevelThemes> kThemes = {{
        // D minor, slow and open.
        {.bars = {{{38, 45}, {34, 41}, {43, 50}, {45, 49}}}, .droneNote = 26, .bell = {0, 62, 0, 0, 57, 0}, .padCutoffHz = 700.0f, .seed = 82},
        // E minor, a cold fifth over the hum.
        {.bars = {{{40, 47}, {36, 43}, {45, 52}, {47, 51}}}, .droneNote = 28, .bell = {0, 0, 64, 0, 0, 59}, .padCutoffHz = 650.0f, .seed = 83},
        // C minor, low and muffled under the earth.
        {.bars = {{{36, 43}, {32, 39}, {29, 36}, {31, 38}}}, .droneNote = 24, .bell = {0, 0, 0, 60, 0, 0}, .padCutoffHz = 450.0f, .seed = 84},
    }};
    const int index = Wrap(theme);
    return Music(kThemes[static_cast<std::size_t>(index)], "level music " + std::to_string(index + 1));
}

std::shared_ptr<const AudioClip> MakeLevelAmbience(int theme)
{
    switch (Wrap(theme)) {
    case 0: return Bed("chapel yard bed", 71, FillYard);
    case 1: return Bed("salt warehouse bed", 72, FillWarehouse);
    default: return Bed("bone catacombs bed", 73, FillCatacomb);
    }
}

} // namespace

Soundtrack::PendingClip Soundtrack::MenuMusic()
{
    static const PendingClip clip = Later(MakeMenuMusic, 0);
    return clip;
}

Soundtrack::PendingClip Soundtrack::LevelMusic(int theme)
{
    static std::array<ThemeClip, kLevelThemes> clips;
    return Once(clips, MakeLevelMusic, theme);
}

Soundtrack::PendingClip Soundtrack::LevelAmbience(int theme)
{
    static std::array<ThemeClip, kLevelThemes> clips;
    return Once(clips, MakeLevelAmbience, theme);
}

std::vector<Soundtrack::Loop> Soundtrack::ForScene(int scene)
{
    if (scene <= 0) {
        return {{MenuMusic(), 0.35f}};
    }
    const int theme = scene - 1;
    // Under the monsters: a growl across the yard must carry over it.
    return {{LevelAmbience(theme), 0.18f}, {LevelMusic(theme), 0.1f}};
}

} // namespace zv
