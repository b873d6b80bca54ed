#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioOutput.h"
#include "platform/audio/SoundPlacement.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace zv {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kCentre = 0.70710678f;

std::shared_ptr<const AudioClip> Steady(float value, std::size_t length)
{
    return std::make_shared<const AudioClip>("steady", std::vector<float>(length, value));
}

struct Channels {
    float left = 0.0f;
    float right = 0.0f;
};

// The mean level of each channel over a mix of interleaved frames.
Channels MeanLevels(const std::vector<float>& mix)
{
    Channels sum;
    for (std::size_t i = 0; i + 1 < mix.size(); i += 2) {
        sum.left += std::abs(mix[i]);
        sum.right += std::abs(mix[i + 1]);
    }
    const float frames = static_cast<float>(mix.size() / 2);
    return {sum.left / frames, sum.right / frames};
}

// A listener (the eye) and one source, in a running engine; the mix moves only when the test pulls it.
class HeardFromTheView : public ::testing::Test {
protected:
    HeardFromTheView()
    {
        auto output = std::make_unique<NullAudioOutput>();
        output->consumeInRealTime = false;
        null = output.get();
        engine.AddSystem(std::make_unique<AudioSystem>(engine, std::move(output)));
        engine.RegisterScene(1, [this](Engine& e) {
            eye = &e.CreateObject("Eye");
            eye->transform().SetPosition({10.0f, 1.6f, -4.0f});
            eye->AddComponent<AudioListener>();
            speaker = &e.CreateObject("Monster").AddComponent<SoundSource>();
            speaker->rolloff = {.minDistance = 2.0f, .maxDistance = 50.0f};
        });
        engine.LoadSceneNow(1);
    }

    // Puts the source at `offset` in the eye's own frame (+x right, +z ahead) and lets a frame place it.
    void PutSource(const Vec3& offset)
    {
        speaker->transform().SetPosition(eye->transform().TransformPoint(offset));
        engine.RunFrame(kFrame);
    }

    Engine engine;
    NullAudioOutput* null = nullptr;
    SceneObject* eye = nullptr;
    SoundSource* speaker = nullptr;
};

struct Place {
    const char* name;
    Vec3 offset;     // in the eye's frame
    float loudness;  // of the whole sound, 1 at full
    float balance;   // right minus left over their sum: -1 all left, 1 all right
};

class PlacedSound : public HeardFromTheView, public ::testing::WithParamInterface<Place> {};

TEST_P(PlacedSound, LoudnessAndBalanceFollowThePlaceRelativeToTheView)
{
    const Place& place = GetParam();
    eye->transform().SetRotation(Quat::AngleAxis(-35.0f, Vec3::Up()));  // any heading: only the view's frame counts
    PutSource(place.offset);
    speaker->PlayOneShot(Steady(0.5f, 4000), 1.0f);

    const Channels heard = MeanLevels(null->Pull(2000));
    const float loudness = std::hypot(heard.left, heard.right) / 0.5f;
    EXPECT_NEAR(loudness, place.loudness, 0.01f);
    if (place.loudness > 0.0f) {
        EXPECT_NEAR((heard.right - heard.left) / (heard.right + heard.left), place.balance, 0.02f);
    }
    EXPECT_NEAR(speaker->Heard().Loudness(), place.loudness, 0.01f);
}

// Equal-power panning: a sound fully to one side is in that channel only; one 45 degrees to the right
// of the view pans by sin 45 = 0.71 of the way, its channels at cos and sin of 76.8 degrees (0.23, 0.97).
INSTANTIATE_TEST_SUITE_P(
    Table, PlacedSound,
    ::testing::Values(Place{"Ahead", {0.0f, 0.0f, 6.0f}, 2.0f / 6.0f, 0.0f},
                      Place{"Left", {-6.0f, 0.0f, 0.0f}, 2.0f / 6.0f, -1.0f},
                      Place{"Right", {6.0f, 0.0f, 0.0f}, 2.0f / 6.0f, 1.0f},
                      Place{"AheadToTheRight", {4.0f, 0.0f, 4.0f}, 2.0f / std::sqrt(32.0f), 0.62f},
                      Place{"Behind", {0.0f, 0.0f, -6.0f}, 2.0f / 6.0f, 0.0f},
                      Place{"WithinTheNearDistance", {0.0f, 0.0f, 1.5f}, 1.0f, 0.0f},
                      Place{"Far", {0.0f, 0.0f, 30.0f}, 2.0f / 30.0f, 0.0f},
                      Place{"PastTheFarthestDistance", {0.0f, 0.0f, 51.0f}, 0.0f, 0.0f}),
    [](const ::testing::TestParamInfo<Place>& p) { return std::string(p.param.name); });

TEST_F(HeardFromTheView, TurningTheViewSwapsTheBalanceOfASoundingVoice)
{
    PutSource({-5.0f, 0.0f, 0.0f});
    speaker->PlayOneShot(Steady(0.5f, 44100), 1.0f);
    const Channels before = MeanLevels(null->Pull(512));
    EXPECT_GT(before.left, 10.0f * before.right);

    eye->transform().SetRotation(eye->transform().Rotation() * Quat::AngleAxis(180.0f, Vec3::Up()));
    engine.RunFrame(kFrame);
    null->Pull(512);  // the gain glides over one mix
    const Channels after = MeanLevels(null->Pull(512));
    EXPECT_NEAR(after.right, before.left, 1e-3f);
    EXPECT_NEAR(after.left, before.right, 1e-3f);
}

TEST_F(HeardFromTheView, AMovingSourcePansAndFadesWhileItsVoiceSounds)
{
    PutSource({-6.0f, 0.0f, 0.0f});
    speaker->PlayOneShot(Steady(0.5f, 44100), 1.0f);
    const Channels left = MeanLevels(null->Pull(512));

    PutSource({12.0f, 0.0f, 0.0f});
    const std::vector<float> gliding = null->Pull(512);
    const Channels right = MeanLevels(null->Pull(512));
    EXPECT_GT(left.left, 10.0f * left.right);
    EXPECT_GT(right.right, 10.0f * right.left);
    EXPECT_NEAR(std::hypot(right.left, right.right), 0.5f * 2.0f / 12.0f, 1e-3f);
    // No step between two samples of the glide is larger than the largest change of level.
    for (std::size_t i = 2; i < gliding.size(); ++i) {
        ASSERT_LT(std::abs(gliding[i] - gliding[i - 2]), 0.01f) << i;
    }
}

TEST_F(HeardFromTheView, APlayerSoundThatIsNotSpatialStaysCentredWhereverItIs)
{
    speaker->spatial = false;
    PutSource({-30.0f, 0.0f, 0.0f});
    speaker->PlayOneShot(Steady(0.5f, 1000), 1.0f);
    const Channels heard = MeanLevels(null->Pull(100));
    EXPECT_NEAR(heard.left, 0.5f * kCentre, 1e-6f);
    EXPECT_NEAR(heard.right, 0.5f * kCentre, 1e-6f);
}

TEST_F(HeardFromTheView, ASourceOnThePlayersOwnBodySoundsCentredAtFullLoudness)
{
    PutSource({0.3f, -1.2f, 0.2f});  // the gun in the hand, the cues on the body below the eye
    const StereoGain heard = speaker->Heard();
    EXPECT_NEAR(heard.Loudness(), 1.0f, 1e-5f);
    EXPECT_NEAR(heard.left, heard.right, 0.2f);
}

TEST_F(HeardFromTheView, WithoutAListenerSoundsArePlacedFromTheOrigin)
{
    engine.Destroy(*eye);
    engine.RunFrame(kFrame);
    speaker->transform().SetPosition({0.0f, 0.0f, 8.0f});
    engine.RunFrame(kFrame);
    EXPECT_NEAR(speaker->Heard().Loudness(), 0.25f, 1e-5f);
    EXPECT_NEAR(speaker->Heard().left, speaker->Heard().right, 1e-5f);
}

TEST(SoundPlacementRolloff, FallsWithTheInverseOfTheDistanceAndFadesOutBeforeTheFarthest)
{
    const Rolloff rolloff{.minDistance = 2.0f, .maxDistance = 50.0f};
    EXPECT_FLOAT_EQ(SoundPlacement::Attenuation(0.0f, rolloff), 1.0f);
    EXPECT_FLOAT_EQ(SoundPlacement::Attenuation(2.0f, rolloff), 1.0f);
    EXPECT_FLOAT_EQ(SoundPlacement::Attenuation(20.0f, rolloff), 0.1f);
    EXPECT_FLOAT_EQ(SoundPlacement::Attenuation(50.0f, rolloff), 0.0f);
    EXPECT_LT(SoundPlacement::Attenuation(49.9f, rolloff), 0.001f) << "faded out, not cut off, at the farthest";
    float previous = 1.0f;
    for (float d = 2.0f; d < 52.0f; d += 0.25f) {
        const float now = SoundPlacement::Attenuation(d, rolloff);
        ASSERT_LE(now, previous) << d;
        previous = now;
    }
}

} // namespace
} // namespace zv
