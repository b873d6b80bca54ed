/*
 * Tests sound from a SoundSource's play, through the mixer's voices, to an output, and also how
 * clips are synthesised and stored. Most tests use an engine on a null output whose mix moves only
 * when the test pulls it, so levels can be compared with sums worked out by hand. Others let
 * engine frames, a second thread or SDL's dummy driver move the mix. Plays and stops made between
 * two mixes take effect together in the next one, so what is heard is checked by pulling after the
 * calls.
 */
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/ClipSynth.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/NullAudioOutput.h"
#include "platform/audio/SdlAudioOutput.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

namespace zv {
namespace {

// At 44100 Hz, one such frame is 735 samples.
constexpr float kFrame = 1.0f / 60.0f;
// Each channel's share of a centred sound.
constexpr float kCentre = 0.70710678f;

// The mix is interleaved, left then right, so a pull of n frames gives 2n floats. Reading past the
// end throws instead of returning a stray value.
float Left(const std::vector<float>& mix, std::size_t frame) { return mix.at(2 * frame); }
float Right(const std::vector<float>& mix, std::size_t frame) { return mix.at(2 * frame + 1); }

// A flat clip gives the same level wherever it is read, so a mix of several can be checked by
// adding their values. The length is in samples: 4410 is a tenth of a second at the default rate.
std::shared_ptr<const AudioClip> Constant(const char* name, float value, std::size_t length, int rate = AudioClip::kDefaultSampleRate)
{
    return std::make_shared<const AudioClip>(name, std::vector<float>(length, value), rate);
}

// Climbs from -0.5 to 0.49 and repeats every 100 samples. Neighbouring samples differ, so a mix
// that reads a few samples early or late doesn't match.
std::shared_ptr<const AudioClip> Ramp(const char* name, std::size_t length)
{
    std::vector<float> samples(length);
    for (std::size_t i = 0; i < length; ++i) {
        samples[i] = static_cast<float>(i % 100) / 100.0f - 0.5f;
    }
    return std::make_shared<const AudioClip>(name, std::move(samples));
}

// An engine with an audio system on the null output; the mix only moves when the test pulls it.
class AudioScene : public ::testing::Test {
protected:
    explicit AudioScene(MixerSettings settings = {})
    {
        auto output = std::make_unique<NullAudioOutput>();
        output->consumeInRealTime = false;
        // The pointer is taken before the move below empties output. From then on the audio system
        // owns the output and the engine owns the audio system, so both raw pointers last as long
        // as the engine.
        null = output.get();
        audio = &engine.AddSystem(std::make_unique<AudioSystem>(engine, std::move(output), settings));
        // Two empty scenes, so that a test can leave the first by loading the second.
        engine.RegisterScene(1, [](Engine&) {});
        engine.RegisterScene(2, [](Engine&) {});
        engine.LoadSceneNow(1);
    }

    SoundSource& MakeSource(const char* name) { return engine.CreateObject(name).AddComponent<SoundSource>(); }

    // Members are destroyed in reverse order, so the log sink declared before the engine outlives
    // it and still receives anything logged as the engine shuts down.
    CapturingLogSink log;
    ScopedLogSink logScope{log};
    Engine engine;
    NullAudioOutput* null = nullptr;
    AudioSystem* audio = nullptr;
};

using SoundSourceMix = AudioScene;

// The source's volume multiplies each play's own: the ramp sounds at 0.5 x 1, the hum at 0.5 x
// 0.5, which makes its 0.4 into 0.1. The pulls add up to 100, 700 and then 1100 samples, so the
// ramp of 1000 is still sounding at the second check and over by the third.
TEST_F(SoundSourceMix, OverlappingOneShotsOnOneSourceSumScaledByVolumes)
{
    const auto ramp = Ramp("ramp", 1000);
    const auto hum = Constant("hum", 0.4f, 300);
    SoundSource& source = MakeSource("speaker");
    source.volume = 0.5f;

    source.PlayOneShot(ramp, 1.0f);
    const std::vector<float> before = null->Pull(100);
    source.PlayOneShot(hum, 0.5f);  // joins the ramp 100 samples in
    const std::vector<float> mix = null->Pull(600);

    for (std::size_t i = 0; i < 100; ++i) {
        ASSERT_FLOAT_EQ(Left(before, i), kCentre * 0.5f * ramp->Sample(i)) << i;
        ASSERT_FLOAT_EQ(Right(before, i), Left(before, i)) << i;
    }
    for (std::size_t i = 0; i < 600; ++i) {
        const float expectedHum = i < hum->SampleCount() ? 0.25f * 0.4f : 0.0f;
        ASSERT_NEAR(Left(mix, i), kCentre * (0.5f * ramp->Sample(100 + i) + expectedHum), 1e-6f) << i;
    }
    EXPECT_TRUE(source.IsPlaying());
    null->Pull(400);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(audio->mixer().ActiveVoices(), 0);
}

// Two clips of 0.8 give 1.6 x 0.707 = 1.13, clamped to 1. At half master volume the same clips
// give 0.57, so the clamp comes after the master volume and not before it. The third clip adds
// -0.9 x 6 = -5.4, for a total of about -1.34, clamped to -1; this also needs a play volume above
// 1 to be honoured.
TEST_F(SoundSourceMix, MasterVolumeScalesAndTheSumIsClamped)
{
    SoundSource& source = MakeSource("speaker");
    source.PlayOneShot(Constant("a", 0.8f, 10), 1.0f);
    source.PlayOneShot(Constant("b", 0.8f, 10), 1.0f);
    EXPECT_FLOAT_EQ(null->Pull(1)[0], 1.0f);
    audio->mixer().SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(null->Pull(1)[0], 0.8f * kCentre);
    source.PlayOneShot(Constant("c", -0.9f, 10), 6.0f);
    EXPECT_FLOAT_EQ(null->Pull(1)[1], -1.0f);
}

// Plays are recorded when they are made, without waiting for a pull. The recorded volume is the
// product of source and play volume, as in 0.8 x 0.5 = 0.4, and the time is the game clock's.
TEST_F(SoundSourceMix, NullOutputRecordsEachPlayWithVolumeAndGameTime)
{
    const auto click = Constant("click", 0.1f, 50);
    const auto hurt = Constant("hurt", 0.1f, 50);
    SoundSource& source = MakeSource("player");
    source.volume = 0.8f;

    source.PlayOneShot(click, 1.0f);
    for (int i = 0; i < 30; ++i) {
        engine.RunFrame(kFrame);
    }
    const float later = engine.clock.time;
    source.PlayOneShot(hurt, 0.5f);
    source.PlayOneShot(click, 0.25f);

    const auto plays = null->Plays();
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].clipName, "click");
    EXPECT_FLOAT_EQ(plays[0].volume, 0.8f);
    EXPECT_FLOAT_EQ(plays[0].time, 0.0f);
    EXPECT_EQ(plays[1].clipName, "hurt");
    EXPECT_FLOAT_EQ(plays[1].volume, 0.4f);
    EXPECT_FLOAT_EQ(plays[1].time, later);
    EXPECT_EQ(plays[2].clipName, "click");
    EXPECT_FLOAT_EQ(plays[2].volume, 0.2f);
    // Thirty frames are about half a second, so this shows that the clock really moved and the
    // times above weren't all zero.
    EXPECT_GT(later, 0.4f);
}

// Uses its own output with room for two records. The third play pushes out the first, while
// PlayCount still counts all three.
TEST_F(SoundSourceMix, RecordsKeepTheLatestOnceFull)
{
    NullAudioOutput small(2);
    Mixer mixer;
    small.Open(mixer);
    for (const char* name : {"one", "two", "three"}) {
        small.NotePlay(*Constant(name, 0.1f, 1), 1.0f, 0.0f);
    }
    const auto plays = small.Plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].clipName, "two");
    EXPECT_EQ(plays[1].clipName, "three");
    EXPECT_EQ(small.PlayCount(), 3u);
}

// The three refusals are for no clip, a clip without samples and a rate of 48000, which 44100
// isn't a whole multiple of. None of them may leave a record or a voice behind.
TEST_F(SoundSourceMix, ClipsThatCannotPlayAreRefusedWithAReason)
{
    SoundSource& source = MakeSource("speaker");
    source.PlayOneShot(nullptr, 1.0f);
    source.PlayOneShot(Constant("empty", 0.5f, 0), 1.0f);
    source.PlayOneShot(Constant("odd", 0.5f, 100, 48000), 1.0f);
    EXPECT_TRUE(null->Plays().empty());
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(log.Contains("'odd' is at 48000 Hz; the mixer expects 44100 Hz or a whole fraction of it"));
}

// One way to silence a source. The function is a plain pointer, so the lambdas below can't capture
// anything and get all they need as arguments.
struct SwitchOff {
    const char* name;
    void (*apply)(Engine&, SoundSource&);
};

// AudioScene is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class SwitchedOffSource : public AudioScene, public ::testing::WithParamInterface<SwitchOff> {};

TEST_P(SwitchedOffSource, StopsItsVoicesAndLeavesOthersPlaying)
{
    SoundSource& source = MakeSource("doomed");
    SoundSource& other = MakeSource("other");
    source.PlayOneShot(Constant("long", 0.3f, 44100), 1.0f);
    source.PlayOneShot(Constant("longer", 0.2f, 88200), 1.0f);
    other.PlayOneShot(Constant("steady", 0.1f, 44100), 1.0f);
    // 0.3 + 0.2 from the doomed source and 0.1 from the other one.
    EXPECT_NEAR(Right(null->Pull(10), 9), 0.6f * kCentre, 1e-6f);

    // The source may no longer exist after this call, so the code below doesn't touch it. The ways
    // that leave it alive check IsPlaying themselves.
    GetParam().apply(engine, source);

    // Only the other source's 0.1 is left, which also shows that the play made while disabled
    // added nothing.
    EXPECT_NEAR(Right(null->Pull(10), 9), 0.1f * kCentre, 1e-6f);
    EXPECT_TRUE(other.IsPlaying());
    EXPECT_EQ(audio->mixer().ActiveVoices(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SwitchedOffSource,
    ::testing::Values(
        SwitchOff{"Disabled",
                  [](Engine&, SoundSource& s) {
                      s.SetEnabled(false);
                      EXPECT_FALSE(s.IsPlaying());
                      s.PlayOneShot(Constant("ignored", 0.5f, 100), 1.0f);  // plays nothing while off
                  }},
        SwitchOff{"ObjectDeactivated",
                  [](Engine&, SoundSource& s) {
                      s.object().SetActive(false);
                      EXPECT_FALSE(s.IsPlaying());
                  }},
        SwitchOff{"Stopped",
                  [](Engine&, SoundSource& s) {
                      s.Stop();
                      EXPECT_FALSE(s.IsPlaying());
                  }},
        SwitchOff{"Destroyed",
                  [](Engine& e, SoundSource& s) {
                      e.Destroy(s.object());
                      // Gives the engine a frame to carry the destruction out before the mix is
                      // checked.
                      e.RunFrame(kFrame);
                  }}),
    [](const ::testing::TestParamInfo<SwitchOff>& p) { return std::string(p.param.name); });

// No mix runs between the three calls, so the stop must cancel the play before it and spare the
// one after it. Hearing both clips would give 0.5 instead of 0.2.
TEST_F(SoundSourceMix, StopThenPlayAgainSoundsOnlyTheNewClip)
{
    SoundSource& source = MakeSource("speaker");
    source.PlayOneShot(Constant("old", 0.3f, 1000), 1.0f);
    source.Stop();
    source.PlayOneShot(Constant("new", 0.2f, 1000), 1.0f);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_FLOAT_EQ(null->Pull(1)[0], 0.2f * kCentre);
}

// The object outlives the scene but its sounds don't. The second play shows that the source itself
// still works in the new scene.
TEST_F(SoundSourceMix, SceneUnloadSilencesSourcesThatSurvive)
{
    SoundSource& kept = MakeSource("music");
    engine.KeepAcrossScenes(kept.object());
    kept.PlayOneShot(Constant("theme", 0.3f, 44100), 1.0f);
    engine.LoadSceneNow(2);
    EXPECT_FALSE(kept.IsPlaying());
    EXPECT_FLOAT_EQ(null->Pull(1)[0], 0.0f);
    kept.PlayOneShot(Constant("theme", 0.3f, 44100), 1.0f);
    EXPECT_TRUE(kept.IsPlaying());
}

// A frame moves the mix on by 735 samples, so the clip of 4410 lasts exactly six frames. It is
// checked after five (3675) and after seven (5145) to stay clear of the boundary. With the time
// scale at zero, the mix has to follow the frame's real length and not game time.
TEST(NullOutput, FramesMoveTheMixOnInRealTime)
{
    Engine engine;
    auto& audio = engine.AddSystem(std::make_unique<AudioSystem>(engine, nullptr));
    SoundSource& source = engine.CreateObject("speaker").AddComponent<SoundSource>();
    source.PlayOneShot(Constant("tenth", 0.5f, 4410), 1.0f);  // 0.1 s
    engine.clock.timeScale = 0.0f;  // a paused game still hears its sounds end
    for (int i = 0; i < 5; ++i) {
        engine.RunFrame(kFrame);
    }
    EXPECT_TRUE(source.IsPlaying());
    for (int i = 0; i < 2; ++i) {
        engine.RunFrame(kFrame);
    }
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(audio.mixer().FramesMixed(), 7u * 735u);
}

// Small limits, so that a few plays are enough to fill the voices or the command queue.
class VoicePool : public AudioScene {
protected:
    VoicePool() : AudioScene(MixerSettings{.sampleRate = AudioClip::kDefaultSampleRate, .voiceCount = 4, .commandCapacity = 16}) {}
};

TEST_F(VoicePool, FullPoolStealsTheOldestVoice)
{
    std::vector<SoundSource*> sources;
    float expected = 0.0f;
    for (int i = 0; i < 5; ++i) {
        sources.push_back(&MakeSource("speaker"));
        // The levels double from 0.01 to 0.16, so each set of voices has a sum of its own and the
        // mix tells which ones are sounding. Without the first, they add up to 0.30.
        const float level = 0.01f * static_cast<float>(1 << i);
        sources.back()->PlayOneShot(Constant("tone", level, 1000), 1.0f);
        if (i > 0) {
            expected += level;
        }
    }
    EXPECT_NEAR(null->Pull(1)[0], expected * kCentre, 1e-6f);
    EXPECT_EQ(audio->mixer().ActiveVoices(), 4);
    EXPECT_EQ(audio->mixer().StolenVoices(), 1u);
    EXPECT_FALSE(sources[0]->IsPlaying());
    for (int i = 1; i < 5; ++i) {
        EXPECT_TRUE(sources[static_cast<std::size_t>(i)]->IsPlaying()) << i;
    }
}

TEST_F(VoicePool, SteadyPlayingAllocatesNothingAndNeverGrows)
{
    SoundSource& source = MakeSource("gun");
    const auto shot = Constant("shot", 0.01f, 44100);  // outlasts the test, so the pool stays full
    std::vector<float> buffer(2 * 256);
    // Each round takes up two plays in a pool of four voices, then collects the clips that the mix
    // has let go of, so the clip references don't pile up.
    const auto playAndMix = [&](int rounds) {
        for (int i = 0; i < rounds; ++i) {
            source.PlayOneShot(shot, 1.0f);
            source.PlayOneShot(shot, 1.0f);
            audio->mixer().Mix(buffer.data(), 256);
            audio->mixer().CollectReleased();
        }
    };
    playAndMix(10);  // fills the pool and the output's records once

    AllocationCounter::Arm();
    playAndMix(500);
    AllocationCounter::Disarm();
    EXPECT_EQ(AllocationCounter::Count(), 0u);
    EXPECT_EQ(audio->mixer().ActiveVoices(), 4);
    // Once the pool is full, each play steals a voice. The 500 counted rounds alone make 1000
    // plays, so 900 leaves some slack.
    EXPECT_GT(audio->mixer().StolenVoices(), 900u);
    EXPECT_EQ(shot.use_count(), 1 + 4);  // this test and the four voices hold the clip, nothing else
}

// With no mix between the plays, neither the queue nor the pool can hold them all, and the oldest
// have to give way. Each level is its index times 0.001, so the sum 0.150 points to plays 36 to
// 39; sources 35 and 36 sit on either side of the cut.
TEST_F(VoicePool, MorePlaysThanTheQueueHoldsBetweenMixesKeepTheNewest)
{
    std::vector<SoundSource*> sources;
    for (int i = 0; i < 40; ++i) {  // the queue holds 16, the pool 4
        sources.push_back(&MakeSource("crowd"));
        sources.back()->PlayOneShot(Constant("step", 0.001f * static_cast<float>(i), 1000), 1.0f);
    }
    EXPECT_NEAR(null->Pull(1)[0], kCentre * 0.001f * (36 + 37 + 38 + 39), 1e-6f);
    EXPECT_EQ(audio->mixer().ActiveVoices(), 4);
    EXPECT_FALSE(sources[0]->IsPlaying());
    EXPECT_FALSE(sources[35]->IsPlaying());
    EXPECT_TRUE(sources[36]->IsPlaying());
}

TEST(MixerThreads, PlaysFromTheGameThreadWhileAnotherThreadMixes)
{
    Mixer mixer(MixerSettings{.sampleRate = AudioClip::kDefaultSampleRate, .voiceCount = 8, .commandCapacity = 32});
    const auto clip = Constant("burst", 0.01f, 500);
    std::vector<Mixer::OwnerId> owners;
    for (int i = 0; i < 6; ++i) {
        owners.push_back(mixer.AddOwner());
    }
    std::atomic<bool> running{true};
    std::thread device([&] {
        std::vector<float> buffer(2 * 128);
        while (running.load()) {
            mixer.Mix(buffer.data(), 128);
            for (const float s : buffer) {
                // Eight voices of 0.01 can't add up to more than 0.08, so a louder sample would
                // mean surplus voices or spoilt data. A failed assertion leaves this lambda only,
                // and the main loop carries on.
                ASSERT_LE(std::abs(s), 0.08f + 1e-5f);
            }
        }
    });
    for (int i = 0; i < 20000; ++i) {
        const Mixer::OwnerId owner = owners[static_cast<std::size_t>(i) % owners.size()];
        // Seven and the six owners share no factor, so the stops fall on each owner in turn.
        if (i % 7 == 0) {
            mixer.Stop(owner);
        } else {
            mixer.Play(owner, clip, 1.0f);
        }
        if (i % 50 == 0) {
            mixer.CollectReleased();
        }
    }
    running = false;
    // After the join, no other thread is mixing, and this thread may call Mix itself.
    device.join();

    // The order matters: StopAll is followed by a mix, where the stop takes effect, and by a last
    // collection, which drops the clips the voices held. Only then can the use count below be back
    // to one.
    mixer.CollectReleased();
    mixer.StopAll();
    std::vector<float> buffer(2 * 16);
    mixer.Mix(buffer.data(), 16);
    mixer.CollectReleased();
    EXPECT_EQ(mixer.ActiveVoices(), 0);
    for (const Mixer::OwnerId owner : owners) {
        EXPECT_FALSE(mixer.IsPlaying(owner));
    }
    EXPECT_EQ(clip.use_count(), 1);
}

// SDL's dummy driver plays to nowhere on its own thread, like a real device.
TEST(SdlOutput, OpensAndPlaysUnderTheDummyDriver)
{
    // Set before the audio system is added, since that is when the output is opened and a driver
    // chosen.
    ASSERT_EQ(setenv("SDL_AUDIODRIVER", "dummy", 1), 0);
    CapturingLogSink log;
    const ScopedLogSink scope(log);
    Engine engine;
    auto sdl = std::make_unique<SdlAudioOutput>();
    SdlAudioOutput* output = sdl.get();
    auto& audio = engine.AddSystem(std::make_unique<AudioSystem>(engine, std::move(sdl)));
    ASSERT_TRUE(audio.OutputOpen());
    EXPECT_TRUE(output->IsOpen());
    EXPECT_EQ(output->DriverInUse(), "dummy");

    SoundSource& source = engine.CreateObject("speaker").AddComponent<SoundSource>();
    source.PlayOneShot(Constant("blip", 0.5f, 2205), 1.0f);
    // The device's thread moves the mix on, not engine frames, so the test polls. The clip lasts
    // 0.05 s, and the deadline only keeps a stuck device from hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (source.IsPlaying() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_GE(audio.mixer().FramesMixed(), 2205u);
    EXPECT_TRUE(log.Contains("driver 'dummy'"));
}

// A missing driver is not an error to the game: the output stays closed and a single line at Info
// level says so.
TEST(SdlOutput, UnknownDriverFallsBackToSilenceWithOneInfoLine)
{
    CapturingLogSink log;
    const ScopedLogSink scope(log);
    Engine engine;
    auto sdl = std::make_unique<SdlAudioOutput>("no-such-driver");
    SdlAudioOutput* output = sdl.get();
    auto& audio = engine.AddSystem(std::make_unique<AudioSystem>(engine, std::move(sdl)));
    EXPECT_FALSE(audio.OutputOpen());
    EXPECT_FALSE(output->IsOpen());
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Info);
    EXPECT_NE(lines[0].text.find("silently"), std::string::npos) << lines[0].text;

    // The game goes on: plays are taken and end on time.
    SoundSource& source = engine.CreateObject("speaker").AddComponent<SoundSource>();
    source.PlayOneShot(Constant("blip", 0.5f, 4410), 1.0f);
    EXPECT_TRUE(source.IsPlaying());
    // The clip needs six frames of 735 samples; eight leave a margin.
    for (int i = 0; i < 8; ++i) {
        engine.RunFrame(kFrame);
    }
    EXPECT_FALSE(source.IsPlaying());
    // Playing without a device adds no further lines to the log.
    EXPECT_EQ(log.Lines().size(), 1u);
}

struct SynthCase {
    const char* name;
    float seconds;
    float peak;
    SynthLayer layer;
};

class ClipSynthShape : public ::testing::TestWithParam<SynthCase> {};

// The clip's length comes from the seconds given to ClipSynth, rounded to whole samples: 0.25 s is
// 11025. Normalize follows Add, so the peak is that of the finished sound.
TEST_P(ClipSynthShape, HasTheLengthAndPeakAskedFor)
{
    const SynthCase& c = GetParam();
    const auto clip = ClipSynth(c.seconds).Add(c.layer).Normalize(c.peak).Build(c.name);
    EXPECT_EQ(clip->Name(), c.name);
    EXPECT_EQ(clip->SampleCount(), static_cast<std::size_t>(std::lround(c.seconds * 44100.0f)));
    EXPECT_NEAR(clip->Duration(), c.seconds, 1.0f / 44100.0f);
    EXPECT_NEAR(clip->Peak(), c.peak, 1e-6f);
}

// The short case has a decay of 1 s in a clip of 0.01 s, so the envelope is cut off and must not
// lengthen the clip.
INSTANTIATE_TEST_SUITE_P(
    Layers, ClipSynthShape,
    ::testing::Values(SynthCase{"tone", 0.5f, 0.8f, SynthLayer::Tone(440, {.attack = 0.01f, .hold = 0.2f, .decay = 0.2f})},
                      SynthCase{"sweep", 0.25f, 0.5f,
                                SynthLayer::Sweep(900, 120, {.decay = 0.25f}, Waveform::Square)},
                      SynthCase{"noise", 1.0f, 1.0f, SynthLayer::Noise({.decay = 0.6f}, 1200)},
                      SynthCase{"short", 0.01f, 0.3f, SynthLayer::Tone(2000, {.decay = 1.0f}, Waveform::Saw)}),
    [](const ::testing::TestParamInfo<SynthCase>& p) { return std::string(p.param.name); });

// Counts changes of sign, with zero taken as positive, as a rough measure of pitch or brightness:
// a pure tone crosses twice a cycle, so one second of 440 Hz gives about 880. Fewer than two
// samples give 0.
int ZeroCrossings(std::span<const std::int16_t> samples)
{
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        crossings += (samples[i - 1] < 0) != (samples[i] < 0) ? 1 : 0;
    }
    return crossings;
}

// Kept as 16-bit steps of its own peak, a clip reads back within half a step of what it was made
// from, however loud or quiet: no clipping above 1, no loss of a faint tail to rounding.
TEST(AudioClip, ReadsBackWithinHalfAStepOfItsPeakAtAnyLoudness)
{
    for (const float loudness : {3.0f, 1.0f, 0.001f}) {
        SCOPED_TRACE(loudness);
        std::vector<float> made;
        for (int i = 0; i < 1000; ++i) {
            made.push_back(loudness * std::sin(0.05f * static_cast<float>(i)) * (1.0f - static_cast<float>(i) / 1000.0f));
        }
        const AudioClip clip("wave", made);
        // The wave fades from its first crest, which is positive, so the greatest value is also
        // the greatest magnitude.
        EXPECT_FLOAT_EQ(clip.Peak(), *std::max_element(made.begin(), made.end()));
        for (std::size_t i = 0; i < made.size(); ++i) {
            // A step is the peak divided by 32767, and the bit over one half leaves room for float
            // rounding.
            ASSERT_NEAR(clip.Sample(i), made[i], clip.Peak() / 32767.0f * 0.5001f) << i;
        }
    }
    // Silence has a peak of 0 and so no step size to speak of, yet it must read back as exactly 0.
    EXPECT_EQ(AudioClip("silence", std::vector<float>(10, 0.0f)).Sample(5), 0.0f);
}

// The two tones don't overlap: one sounds at full amplitude from 0 to 0.1 s, the other at half
// from 0.2 to 0.3 s. The checks for silence start a millisecond after each tone ends, so rounding
// at the edge can't upset them.
TEST(ClipSynth, LayersSoundOnlyWithinTheirEnvelopeAndSum)
{
    SynthLayer late = SynthLayer::Tone(300, {.attack = 0.0f, .hold = 0.1f, .decay = 0.0f});
    late.amplitude = 0.5f;
    late.offset = 0.2f;
    const auto clip = ClipSynth(0.5f).Add(late).Add(SynthLayer::Tone(300, {.attack = 0.0f, .hold = 0.1f, .decay = 0.0f}))
                          .Build("two");
    const auto loudest = [&](float from, float to) {
        float peak = 0.0f;
        for (auto i = static_cast<std::size_t>(from * 44100); i < static_cast<std::size_t>(to * 44100); ++i) {
            peak = std::max(peak, std::abs(clip->Sample(i)));
        }
        return peak;
    };
    EXPECT_NEAR(loudest(0.0f, 0.1f), 1.0f, 1e-3f);
    EXPECT_EQ(loudest(0.101f, 0.2f), 0.0f);
    EXPECT_NEAR(loudest(0.2f, 0.3f), 0.5f, 1e-3f);
    EXPECT_EQ(loudest(0.301f, 0.5f), 0.0f);
    EXPECT_NEAR(clip->Peak(), 1.0f, 1e-3f);  // unnormalised: amplitudes as given
}

TEST(ClipSynth, SweepsRiseAndFilteredNoiseIsDarkerAndRepeatable)
{
    const auto rise = ClipSynth(1.0f).Add(SynthLayer::Sweep(100, 1600, {.attack = 0.0f, .hold = 1.0f, .decay = 0.0f})).Build("rise");
    const auto s = rise->Steps();
    // Compares the last tenth of a second with the first. The sweep rises sixteenfold from end to
    // end, but each window covers a stretch of it, so only a factor of eight is asked for.
    EXPECT_GT(ZeroCrossings(s.subspan(s.size() - 4410)), 8 * ZeroCrossings(s.subspan(0, 4410)));

    const SynthLayer flatNoise = SynthLayer::Noise({.attack = 0.0f, .hold = 0.5f, .decay = 0.0f});
    const auto bright = ClipSynth(0.5f).Add(flatNoise).Normalize(1.0f).Build("bright");
    // The same noise with an added argument of 300, which has to leave far fewer crossings.
    // Normalizing only scales the samples and doesn't move their crossings.
    const auto dark = ClipSynth(0.5f).Add(SynthLayer::Noise({.attack = 0.0f, .hold = 0.5f, .decay = 0.0f}, 300)).Normalize(1.0f).Build("dark");
    EXPECT_GT(ZeroCrossings(bright->Steps()), 3 * ZeroCrossings(dark->Steps()));

    const auto again = ClipSynth(0.5f).Add(flatNoise).Normalize(1.0f).Build("again");
    // Differs from the first noise only in the last constructor argument, so the same settings
    // must repeat sample for sample and this one must not. All three clips last 0.5 s, as the
    // comparisons need equal lengths.
    const auto reseeded = ClipSynth(0.5f, AudioClip::kDefaultSampleRate, 7).Add(flatNoise).Normalize(1.0f).Build("other");
    EXPECT_TRUE(std::equal(bright->Steps().begin(), bright->Steps().end(), again->Steps().begin()));
    EXPECT_FALSE(std::equal(bright->Steps().begin(), bright->Steps().end(), reseeded->Steps().begin()));
}

} // namespace
} // namespace zv
