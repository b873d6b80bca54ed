/*
 * Checks what is heard, sample by sample, when voices are held, looped, displaced, resampled or
 * scaled by their group. The mixer tests drive a Mixer directly: an owner is added, a clip is
 * played for it, and the voices move on only as frames are mixed or skipped, so the frames asked
 * for earlier decide which sample comes next. The fixture tests work one level up, where engine
 * frames move the output and a pause or a scene load has to reach the mixer. The last test pulls
 * frames from the output by hand.
 */
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/NullAudioOutput.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zv {
namespace {

// Sample i holds i / 10000, so a sample says where in the clip it came from.
std::shared_ptr<const AudioClip> Counting(const char* name, std::size_t length)
{
    std::vector<float> samples(length);
    for (std::size_t i = 0; i < length; ++i) {
        samples[i] = static_cast<float>(i) / 10000.0f;
    }
    return std::make_shared<const AudioClip>(name, std::move(samples));
}

std::shared_ptr<const AudioClip> Level(const char* name, float value, std::size_t length)
{
    return std::make_shared<const AudioClip>(name, std::vector<float>(length, value));
}

// The gain of each channel for a centred sound, 1 / sqrt(2), which keeps the total power at 1.
// Dividing by it lets the tests compare a mix directly with the clip's own values.
constexpr float kCentre = 0.70710678f;

// The left channel of the next `frames` frames, as a fraction of a centred sound's full level.
std::vector<float> MixOf(Mixer& mixer, int frames)
{
    // Two floats a frame, left then right, which is why the left sample of frame i is at 2 * i
    // below.
    std::vector<float> stereo(2 * static_cast<std::size_t>(frames));
    mixer.Mix(stereo.data(), frames);
    std::vector<float> left(static_cast<std::size_t>(frames));
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = stereo[2 * i] / kCentre;
    }
    return left;
}

TEST(MixerPause, HeldVoicesGoOnFromTheSampleWhereThePauseCaughtThem)
{
    Mixer mixer;
    const Mixer::OwnerId owner = mixer.AddOwner();
    const auto clip = Counting("long", 1000);
    mixer.Play(owner, clip, 1.0f);
    // These frames use up samples 0 to 99, so sample 100 is the next one due when the pause
    // begins.
    MixOf(mixer, 100);

    mixer.Pause();
    for (const float sample : MixOf(mixer, 300)) {
        ASSERT_FLOAT_EQ(sample, 0.0f);
    }
    EXPECT_TRUE(mixer.IsPlaying(owner)) << "a held voice has not finished";
    EXPECT_EQ(mixer.ActiveVoices(), 1);

    mixer.Resume();
    const std::vector<float> resumed = MixOf(mixer, 50);
    for (std::size_t i = 0; i < resumed.size(); ++i) {
        // The 300 silent frames must not have used up the clip: frame 0 after the resume is sample
        // 100, not 400.
        ASSERT_FLOAT_EQ(resumed[i], clip->Sample(100 + i)) << i;
    }
}

TEST(MixerRates, AClipAtHalfTheRateLastsTwiceAsLongAndIsReadBetweenItsSamples)
{
    Mixer mixer;
    const Mixer::OwnerId owner = mixer.AddOwner();
    std::vector<float> ramp(100);
    for (std::size_t i = 0; i < ramp.size(); ++i) {
        ramp[i] = static_cast<float>(i) / 1000.0f;
    }
    mixer.Play(owner, std::make_shared<const AudioClip>("half", std::move(ramp), AudioClip::kDefaultSampleRate / 2), 1.0f);
    // At half the rate frame f reads position f / 2, so frame 3 is halfway between samples 1 and 2
    // and gives 0.0015. The comparison stops at frame 197, position 98.5, because frame 199 would
    // fall after the last sample, with no neighbour to blend with.
    const std::vector<float> played = MixOf(mixer, 198);
    for (std::size_t frame = 0; frame < played.size(); ++frame) {
        ASSERT_NEAR(played[frame], static_cast<float>(frame) / 2000.0f, 1e-5f) << frame;
    }
    EXPECT_TRUE(mixer.IsPlaying(owner));
    // Frames 198 and 199 complete the doubled length of 200. One more frame is mixed before the
    // voice has to count as finished.
    MixOf(mixer, 2);
    MixOf(mixer, 1);
    EXPECT_FALSE(mixer.IsPlaying(owner));
}

TEST(MixerPause, ASoundStartedDuringThePauseIsHeardAndTheHeldOneIsNot)
{
    Mixer mixer;
    const Mixer::OwnerId game = mixer.AddOwner();
    const Mixer::OwnerId panel = mixer.AddOwner();
    mixer.Play(game, Level("growl", 0.5f, 1000), 1.0f);
    MixOf(mixer, 10);
    mixer.Pause();
    mixer.Play(panel, Level("click", 0.25f, 20), 1.0f);

    // The click is 20 samples long, so frame 19 is its last and frame 20 is silent. Were the held
    // growl leaking through, the first frames would read 0.75 instead of 0.25.
    const std::vector<float> paused = MixOf(mixer, 40);
    EXPECT_FLOAT_EQ(paused[0], 0.25f);
    EXPECT_FLOAT_EQ(paused[19], 0.25f);
    EXPECT_FLOAT_EQ(paused[20], 0.0f);
    EXPECT_FALSE(mixer.IsPlaying(panel));
    mixer.Resume();
    EXPECT_FLOAT_EQ(MixOf(mixer, 1)[0], 0.5f);
}

TEST(MixerPause, StoppingAHeldSourceEndsItAndAResumeDoesNotBringItBack)
{
    Mixer mixer;
    const Mixer::OwnerId owner = mixer.AddOwner();
    mixer.Play(owner, Level("hum", 0.5f, 1000), 1.0f);
    MixOf(mixer, 10);
    mixer.Pause();
    // The stop comes while the voice is held, so it has to act on held voices too; otherwise the
    // resume would bring the hum back at 0.5.
    mixer.Stop(owner);
    mixer.Resume();
    EXPECT_FLOAT_EQ(MixOf(mixer, 1)[0], 0.0f);
    EXPECT_FALSE(mixer.IsPlaying(owner));
}

TEST(MixerGroups, EachGroupsVolumeScalesItsSoundingVoicesFromTheNextMix)
{
    Mixer mixer;
    const Mixer::OwnerId effects = mixer.AddOwner();
    const Mixer::OwnerId music = mixer.AddOwner();
    mixer.Play(effects, Level("shot", 0.4f, 1000), 0.5f);
    mixer.Play(music, Level("tune", 0.2f, 1000), 1.0f, SoundGroup::Music);
    // The shot gives 0.4 * 0.5 = 0.2 and the tune 0.2 * 1. A Play without a group counts as
    // Effects, as the next change of volume shows by halving only the shot.
    EXPECT_FLOAT_EQ(MixOf(mixer, 1)[0], 0.2f + 0.2f);

    mixer.SetGroupVolume(SoundGroup::Effects, 0.5f);
    EXPECT_FLOAT_EQ(MixOf(mixer, 1)[0], 0.1f + 0.2f);
    mixer.SetGroupVolume(SoundGroup::Music, 0.0f);
    EXPECT_FLOAT_EQ(MixOf(mixer, 1)[0], 0.1f);

    // Volumes outside 0 to 1 are clamped to the nearer end, not refused.
    mixer.SetGroupVolume(SoundGroup::Effects, 7.0f);
    mixer.SetGroupVolume(SoundGroup::Music, -1.0f);
    EXPECT_FLOAT_EQ(mixer.GroupVolume(SoundGroup::Effects), 1.0f);
    EXPECT_FLOAT_EQ(mixer.GroupVolume(SoundGroup::Music), 0.0f);
}

TEST(MixerLoop, ALoopingVoiceStartsAgainWithoutAGapUntilStopped)
{
    Mixer mixer;
    const Mixer::OwnerId owner = mixer.AddOwner();
    const auto clip = Counting("bar", 100);
    mixer.Play(owner, clip, 1.0f, SoundGroup::Music, true);
    const std::vector<float> heard = MixOf(mixer, 250);
    for (std::size_t i = 0; i < heard.size(); ++i) {
        ASSERT_NEAR(heard[i], clip->Sample(i % 100), 1e-6f) << i;
    }
    // Skipping moves the voice on without giving any samples. With the 250 frames already mixed it
    // has gone 10250 frames, which is 50 into the 100-sample loop.
    mixer.Skip(10000);
    EXPECT_TRUE(mixer.IsPlaying(owner));
    EXPECT_NEAR(MixOf(mixer, 1)[0], clip->Sample((250 + 10000) % 100), 1e-6f) << "skipping keeps its place in the loop";

    mixer.Stop(owner);
    EXPECT_FLOAT_EQ(MixOf(mixer, 1)[0], 0.0f);
    EXPECT_FALSE(mixer.IsPlaying(owner));
}

TEST(MixerLoop, AFullPoolTakesTheOldestOneShotBeforeALoop)
{
    // With two voices, the bed and the 0.2 shot fill the pool. The 0.3 shot then takes the voice
    // of the 0.2 one and the 0.4 shot that of the 0.3 one, so two voices are stolen and 0.1 + 0.4
    // is left.
    Mixer mixer(MixerSettings{.sampleRate = AudioClip::kDefaultSampleRate, .voiceCount = 2, .commandCapacity = 16});
    const Mixer::OwnerId music = mixer.AddOwner();
    const Mixer::OwnerId shots = mixer.AddOwner();
    mixer.Play(music, Level("bed", 0.1f, 1000), 1.0f, SoundGroup::Music, true);
    for (const float level : {0.2f, 0.3f, 0.4f}) {
        mixer.Play(shots, Level("shot", level, 1000), 1.0f);
    }
    EXPECT_NEAR(MixOf(mixer, 1)[0], 0.1f + 0.4f, 1e-6f);
    EXPECT_TRUE(mixer.IsPlaying(music));
    EXPECT_EQ(mixer.StolenVoices(), 2u);
}

// The engine's own frames move the null output on in real time, as a device would.
class AudioFollowsThePause : public ::testing::Test {
protected:
    AudioFollowsThePause()
    {
        audio = &engine.AddSystem(std::make_unique<AudioSystem>(engine, std::make_unique<NullAudioOutput>()));
        // The callback runs on each load of scene 1, so source points at the newest speaker after
        // a reload.
        engine.RegisterScene(1, [this](Engine& e) { source = &e.CreateObject("speaker").AddComponent<SoundSource>(); });
        engine.LoadSceneNow(1);
    }

    Engine engine;
    HeadlessDriver driver{engine};
    AudioSystem* audio = nullptr;
    SoundSource* source = nullptr;
};

TEST_F(AudioFollowsThePause, ASoundHeldThroughAPauseEndsAsLateAsThePauseLasted)
{
    source->PlayOneShot(Level("one second", 0.5f, AudioClip::kDefaultSampleRate), 1.0f);
    driver.RunFor(0.5f);
    engine.SetPaused(true);
    // Half a second of the one-second clip is left here. The three held seconds must not count:
    // 0.4 s after the resume the clip is at 0.9 s and still playing, and 0.2 s later it is past
    // its end.
    driver.RunFor(3.0f);
    EXPECT_TRUE(audio->mixer().Paused());
    EXPECT_TRUE(source->IsPlaying());

    engine.SetPaused(false);
    driver.RunFor(0.4f);
    EXPECT_FALSE(audio->mixer().Paused());
    EXPECT_TRUE(source->IsPlaying());
    driver.RunFor(0.2f);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioFollowsThePause, ASceneLoadedDuringAPauseStartsWithTheMixerRunning)
{
    engine.SetPaused(true);
    driver.Run(1);
    ASSERT_TRUE(audio->mixer().Paused());
    // The frame run next carries out the load, so the mixer is checked and source is used only
    // after it.
    engine.LoadScene(1);
    driver.Run(1);
    EXPECT_FALSE(audio->mixer().Paused());
    source->PlayOneShot(Level("blip", 0.5f, 441), 1.0f);
    driver.RunFor(0.1f);
    EXPECT_FALSE(source->IsPlaying()) << "a new scene's sound plays out";
}

TEST(SoundSourceGroups, ASourcesGroupDecidesWhichVolumeItFollows)
{
    auto output = std::make_unique<NullAudioOutput>();
    output->consumeInRealTime = false;
    // The reference is taken before the output is moved into the system. Moving a unique_ptr
    // changes the owner and not the object's address, so it can still be used for pulling.
    NullAudioOutput& null = *output;
    Engine quiet;
    AudioSystem& system = quiet.AddSystem(std::make_unique<AudioSystem>(quiet, std::move(output)));
    SceneObject& band = quiet.CreateObject("band");
    auto& effect = band.AddComponent<SoundSource>();
    auto& tune = band.AddComponent<SoundSource>();
    tune.group = SoundGroup::Music;
    system.mixer().SetGroupVolume(SoundGroup::Effects, 0.5f);
    system.mixer().SetGroupVolume(SoundGroup::Music, 0.25f);

    effect.PlayOneShot(Level("effect", 0.4f, 100), 1.0f);
    // Pull gives the raw channel, so the expected level is multiplied by kCentre here: 0.4 * 0.5
    // for the effect. It is then stopped so that the next frame holds the tune alone, 0.4 * 0.25.
    EXPECT_FLOAT_EQ(null.Pull(1)[0], 0.2f * kCentre);
    effect.Stop();
    tune.PlayOneShot(Level("tune", 0.4f, 100), 1.0f);
    EXPECT_FLOAT_EQ(null.Pull(1)[0], 0.1f * kCentre);
}

} // namespace
} // namespace zv
