/*
 * Checks two settings objects without a window or renderer: the quality level, which clamps an
 * index and tells its listeners, and the fog, which turns a distance into a hidden share from 0 to
 * 1. Each test builds its own objects, so no state passes between them.
 */
#include "platform/core/Log.h"
#include "platform/render/FogSettings.h"
#include "platform/render/QualitySettings.h"

#include <gtest/gtest.h>

#include <cmath>

#include <vector>

namespace zv {
namespace {

TEST(QualitySettings, StartsAtHighAndAppliesALevelAtOnce)
{
    QualitySettings quality;
    EXPECT_EQ(quality.Level(), 2);
    EXPECT_EQ(quality.Current().name, "High");

    std::vector<int> heard;
    float heardScale = 0.0f;
    quality.AddListener([&](const QualityLevel& level, int index) {
        heard.push_back(index);
        heardScale = level.renderScale;
    });
    quality.SetLevel(0);
    EXPECT_EQ(quality.Level(), 0);
    EXPECT_EQ(quality.Current().name, "Low");
    // Exactly one entry: SetLevel tells the listener before it returns, and adding a listener does
    // not call it.
    EXPECT_EQ(heard, std::vector<int>{0});
    EXPECT_EQ(heardScale, quality.levels[0].renderScale);
    EXPECT_LT(quality.levels[0].effectDensity, quality.levels[2].effectDensity);
}

TEST(QualitySettings, OutOfRangeIndicesClampAndAreLogged)
{
    CapturingLogSink log;
    const ScopedLogSink scope(log);
    QualitySettings quality(1);
    std::vector<int> heard;
    quality.AddListener([&](const QualityLevel&, int index) { heard.push_back(index); });

    quality.SetLevel(7);
    EXPECT_EQ(quality.Level(), 2);
    quality.SetLevel(-3);
    EXPECT_EQ(quality.Level(), 0);
    // Listeners get the clamped index, not the one asked for: 7 arrives as 2 and -3 as 0.
    EXPECT_EQ(heard, (std::vector<int>{2, 0}));
    EXPECT_TRUE(log.Contains("quality level 7 is outside 0..2; using 2"));
    EXPECT_EQ(QualitySettings(99).Level(), 2);
}

TEST(QualitySettings, RemovedListenersHearNothingEvenWhenRemovedWhileBeingTold)
{
    QualitySettings quality;
    int first = 0;
    int second = 0;
    int secondId = 0;
    quality.AddListener([&](const QualityLevel&, int) {
        ++first;
        quality.RemoveListener(secondId);
    });
    // The first listener holds secondId by reference, so it sees the id assigned here. It is told
    // first and removes the second before its turn; on the next change it removes an id already
    // gone, which must do no harm.
    secondId = quality.AddListener([&](const QualityLevel&, int) { ++second; });
    quality.SetLevel(1);
    quality.SetLevel(0);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 0);
}

TEST(FogSettings, FactorRisesFromClearToHidden)
{
    FogSettings fog;
    fog.start = 5.0f;
    fog.end = 25.0f;
    EXPECT_EQ(fog.FactorAt(2.0f), 0.0f);
    // Halfway from start to end: (15 - 5) / (25 - 5) = 0.5.
    EXPECT_FLOAT_EQ(fog.FactorAt(15.0f), 0.5f);
    EXPECT_EQ(fog.FactorAt(40.0f), 1.0f);
    fog.mode = FogMode::Exponential;
    EXPECT_GT(fog.FactorAt(30.0f), fog.FactorAt(10.0f));
    EXPECT_LT(fog.FactorAt(30.0f), 1.0f);
    fog.enabled = false;
    EXPECT_EQ(fog.FactorAt(100.0f), 0.0f);
}

TEST(FogSettings, HidesWhollyFromItsEndOrWhereAThousandthShowsThrough)
{
    FogSettings fog;
    fog.start = 5.0f;
    fog.end = 25.0f;
    EXPECT_EQ(fog.HidesBeyond(), 25.0f);
    EXPECT_EQ(fog.FactorAt(fog.HidesBeyond()), 1.0f);
    fog.mode = FogMode::Exponential;
    fog.density = 0.1f;
    EXPECT_NEAR(fog.FactorAt(fog.HidesBeyond()), 0.999f, 1e-4f);
    // With no density the fog never thickens, so no finite distance hides anything.
    fog.density = 0.0f;
    EXPECT_TRUE(std::isinf(fog.HidesBeyond()));
    fog.density = 0.1f;
    fog.enabled = false;
    EXPECT_TRUE(std::isinf(fog.HidesBeyond()));
}

} // namespace
} // namespace zv
