/*
 * Checks the blood overlay and the crosshair by their numbers, with no drawing. The overlay is
 * driven both by direct Update calls and as an engine system, and its two intensities are static,
 * so they are shared by every overlay and every test. The crosshair is built once per test by a
 * fixture and then moved through time by the driver; shots and reloads are reported to it, and its
 * size, fill and visibility are read back.
 */
#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/render/BloodOverlay.h"
#include "platform/render/Crosshair.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

// The intensities are static and would carry over into the next test, so they are zeroed after
// each one, even after a failure.
class BloodOverlayTest : public ::testing::Test {
protected:
    void TearDown() override { BloodOverlay::splashIntensity = BloodOverlay::floorIntensity = 0.0f; }
};

TEST_F(BloodOverlayTest, SplashFadesToZeroAndNoFurtherWhileTheFloorStays)
{
    BloodOverlay overlay;
    overlay.fadePerSecond = 1.0f;
    BloodOverlay::splashIntensity = 2.5f;
    BloodOverlay::floorIntensity = 0.3f;
    // The drawn strength is capped at 1, but the stored splash is not: it fades from 2.5, so a
    // heavy hit stays at full strength for longer.
    EXPECT_EQ(BloodOverlay::DrawnStrength(), 1.0f);

    overlay.Update(1.0f);
    EXPECT_FLOAT_EQ(BloodOverlay::splashIntensity, 1.5f);
    overlay.Update(1.2f);
    // The larger of splash and floor is drawn, not their sum: 1.5 - 1.2 = 0.3 against a floor of
    // 0.3 gives 0.3, not 0.6.
    EXPECT_NEAR(BloodOverlay::DrawnStrength(), 0.3f, 1e-5f);  // splash 0.3 meets the floor
    overlay.Update(5.0f);
    EXPECT_EQ(BloodOverlay::splashIntensity, 0.0f);
    overlay.Update(1.0f);
    EXPECT_EQ(BloodOverlay::splashIntensity, 0.0f);
    EXPECT_FLOAT_EQ(BloodOverlay::floorIntensity, 0.3f);
    EXPECT_FLOAT_EQ(BloodOverlay::DrawnStrength(), 0.3f);

    BloodOverlay::floorIntensity = 0.51f;  // a lost level: below zero health
    EXPECT_FLOAT_EQ(BloodOverlay::DrawnStrength(), 0.51f);
}

TEST_F(BloodOverlayTest, FadesInTheEngineFrameAndClearsForANewScene)
{
    Engine engine;
    engine.AddSystem(std::make_unique<BloodOverlay>());
    engine.RegisterScene(0, [](Engine&) {});
    engine.LoadSceneNow(0);
    HeadlessDriver driver(engine);
    // Set after the first load, because loading a scene clears both values.
    BloodOverlay::splashIntensity = 1.0f;
    BloodOverlay::floorIntensity = 0.2f;
    driver.RunFor(0.5f);
    EXPECT_NEAR(BloodOverlay::splashIntensity, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(BloodOverlay::floorIntensity, 0.2f);

    engine.LoadSceneNow(0);
    EXPECT_EQ(BloodOverlay::DrawnStrength(), 0.0f);
}

// The engine owns the crosshair, so the raw pointer is valid for as long as the fixture's engine.
// The driver is declared after the engine because it is constructed from it.
class CrosshairTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine.BeginBuild();  // as the HUD is built: creation sees the configuration
        crosshair = &engine.CreateObject("crosshair").AddComponent<Crosshair>();
        crosshair->startSize = 40.0f;
        crosshair->recoil = 10.0f;
        crosshair->shotsPerSecond = 5.0f;  // one shot per 0.2 s widens it
        crosshair->recoverySpeed = 50.0f;
        crosshair->reloadSpeed = 2.0f;     // half a second to fill
        engine.EndBuild();
        driver.Run(1);
    }

    Engine engine;
    HeadlessDriver driver{engine};
    Crosshair* crosshair = nullptr;
};

TEST_F(CrosshairTest, ShotsInsideTheIntervalAreIgnored)
{
    crosshair->NotifyShot();
    crosshair->NotifyShot();
    // The second call comes at the same moment as the first, so the size is 40 + 10 = 50, not 60.
    EXPECT_FLOAT_EQ(crosshair->CurrentSize(), 50.0f);
    driver.RunFor(0.1f);
    crosshair->NotifyShot();
    // 0.1 s is still inside the 0.2 s interval. Recovery has taken 50 × 0.1 = 5 off the size; an
    // accepted shot would have made it 55.
    EXPECT_NEAR(crosshair->CurrentSize(), 45.0f, 0.5f) << "shrinking, not widened again";
}

TEST_F(CrosshairTest, AShotAfterTheIntervalGrowsItAndItShrinksBackToItsStartingSize)
{
    crosshair->NotifyShot();
    driver.RunFor(0.25f);
    // 0.25 s of recovery could take off 12.5, more than the 10 that was added, so the size stops
    // at 40. It is measured rather than assumed, and the next shot is checked against it.
    const float shrunk = crosshair->CurrentSize();
    EXPECT_LT(shrunk, 50.0f);
    crosshair->NotifyShot();
    EXPECT_FLOAT_EQ(crosshair->CurrentSize(), shrunk + 10.0f);
    driver.RunFor(1.0f);
    EXPECT_FLOAT_EQ(crosshair->CurrentSize(), 40.0f);
}

TEST_F(CrosshairTest, ReloadHidesFillsOnceAndShowsAtTheStartingSize)
{
    crosshair->NotifyShot();
    crosshair->PlayReload();
    EXPECT_TRUE(crosshair->IsReloading());
    EXPECT_FALSE(crosshair->IsVisible());
    driver.RunFor(0.3f);
    const float fill = crosshair->ReloadFill();
    EXPECT_NEAR(fill, 0.6f, 0.05f);

    crosshair->PlayReload();  // ignored: the first is still running
    EXPECT_EQ(crosshair->ReloadFill(), fill);
    // Had the second call restarted the reload, only 0.25 s would have counted here, the fill
    // would be 0.5 and the crosshair still hidden.
    driver.RunFor(0.25f);  // 0.55 s since the first: done
    EXPECT_FALSE(crosshair->IsReloading());
    EXPECT_TRUE(crosshair->IsVisible());
    EXPECT_EQ(crosshair->CurrentSize(), 40.0f);
    EXPECT_EQ(crosshair->ReloadFill(), 0.0f);

    crosshair->PlayReload();  // a new one once the first has ended
    EXPECT_TRUE(crosshair->IsReloading());
}

} // namespace
} // namespace zv
