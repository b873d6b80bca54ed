/*
 * Checks that the music and ambience loops have a suitable length and peak and join end to start
 * without a jump, then how clips are shared between scenes and released. Clips arrive as pending
 * results, so a test waits on one before looking at it. The sharing tests compare pointers, not
 * sound, so they depend on which clips are still held at that moment.
 */
#include "content/Soundtrack.h"
#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zv {
namespace {

struct Bed {
    const char* name;
    // A plain function pointer, so listing the cases makes no clip; each is asked for only when
    // its own test runs.
    Soundtrack::PendingClip (*clip)();
};

class LoopedBed : public ::testing::TestWithParam<Bed> {};

// The step from one sample to the next that all but a thousandth of the clip's steps stay within.
int UsualStep(std::span<const std::int16_t> samples)
{
    std::vector<int> steps;
    steps.reserve(samples.size());
    for (std::size_t i = 1; i < samples.size(); ++i) {
        // The samples are widened to int before the subtraction, so even a full swing of 65535
        // does not overflow.
        steps.push_back(std::abs(samples[i] - samples[i - 1]));
    }
    // With 10000 steps this is index 9990, leaving nine positions above it. nth_element puts the
    // right value there without sorting the rest. The clip needs at least two samples, or there is
    // no step to pick.
    const auto at = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 999 / 1000);
    std::nth_element(steps.begin(), at, steps.end());
    return *at;
}

TEST_P(LoopedBed, IsShortQuietEnoughAndJoinsAtItsLoopPointWithoutAClick)
{
    const auto clip = GetParam().clip().get();
    ASSERT_NE(clip, nullptr);
    EXPECT_LE(clip->Duration(), 16.0f) << "a loop in memory stays short";
    EXPECT_GE(clip->Duration(), 8.0f) << "and long enough not to be heard repeating";
    EXPECT_LE(clip->Peak(), 0.6f + 1e-4f);
    const std::span<const std::int16_t> s = clip->Steps();
    // On looping, the last sample is followed by the first, so this is the step heard at the join.
    // It is measured against the clip's own usual step because a noisy clip hides a larger jump
    // than a smooth one.
    const int seam = std::abs(s.front() - s.back());
    EXPECT_LE(seam, UsualStep(s)) << "the end runs into the start as any sample runs into the next";
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, LoopedBed,
    ::testing::Values(Bed{"MenuMusic", [] { return Soundtrack::MenuMusic(); }},
                      Bed{"YardMusic", [] { return Soundtrack::LevelMusic(0); }},
                      Bed{"WarehouseMusic", [] { return Soundtrack::LevelMusic(1); }},
                      Bed{"CatacombMusic", [] { return Soundtrack::LevelMusic(2); }},
                      Bed{"YardBed", [] { return Soundtrack::LevelAmbience(0); }},
                      Bed{"WarehouseBed", [] { return Soundtrack::LevelAmbience(1); }},
                      Bed{"CatacombBed", [] { return Soundtrack::LevelAmbience(2); }}),
    [](const ::testing::TestParamInfo<Bed>& p) { return std::string(p.param.name); });

TEST(Soundtrack, EachLevelHasABedAndMusicOfItsOwnAndTheThemesComeRoundAgain)
{
    const auto first = Soundtrack::ForScene(1);
    const auto second = Soundtrack::ForScene(2);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_NE(first[0].clip.get(), second[0].clip.get());
    EXPECT_NE(first[0].clip.get(), first[1].clip.get());
    // There are three themes, so scene 4 comes back to scene 1's. The pointers can match because
    // `first` still holds the clip.
    EXPECT_EQ(Soundtrack::ForScene(4)[0].clip.get(), first[0].clip.get());
    EXPECT_EQ(Soundtrack::ForScene(0).size(), 1u);
}

// A level's loops take megabytes: once nothing plays or holds a theme's clip (its level was left),
// it is let go, and made again when its level comes round.
TEST(Soundtrack, ALevelsLoopsAreLetGoWhenNothingHoldsThem)
{
    // A weak pointer watches the clip without keeping it alive.
    std::weak_ptr<const AudioClip> yard;
    {
        const auto loops = Soundtrack::ForScene(1);
        yard = loops[0].clip.get();
        ASSERT_NE(yard.lock(), nullptr);
    }
    // Release is checked only after the next scene's first clip is ready, as on a change of level,
    // not right at the closing brace.
    const auto warehouse = Soundtrack::ForScene(2);
    warehouse[0].clip.wait();
    EXPECT_TRUE(yard.expired()) << "the yard's bed outlived the yard";
    const auto again = Soundtrack::ForScene(1);
    EXPECT_NE(again[0].clip.get(), nullptr) << "made again when asked for";
}

} // namespace
} // namespace zv
