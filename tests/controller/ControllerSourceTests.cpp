/*
 * Drives the game through a virtual controller and checks what arrives at both ends: the axis
 * values held by the input system, and the pause state and player movement inside a level. Tests
 * change the pad's state first and then run frames, because PadWorld hands SDL's events to the
 * game at the start of a frame. The level tests also unplug the pad and attach another while the
 * same level keeps running.
 */
#include "controller/PadWorld.h"

#include "game/GameManager.h"
#include "level/PauseController.h"
#include "platform/core/SceneObject.h"
#include "platform/input/TouchControls.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zv {
namespace {

struct AxisCase {
    const char* what;
    PadAxis axis;
    float set;
    float read;
};

class PadAxes : public ::testing::TestWithParam<AxisCase> {};

TEST_P(PadAxes, ReachTheInputWithYUpAndTriggersFromZero)
{
    // Runs once for each AxisCase, with a new world each time, so no axis value carries over from
    // one case to the next.
    const AxisCase& c = GetParam();
    PadWorld pads(1);
    ASSERT_NE(pads.pad, nullptr) << pads.attachError;
    pads.pad->SetAxis(c.axis, c.set);
    pads.Frames(1);
    EXPECT_NEAR(pads.input.PadAxisValue(c.axis), c.read, 1e-3f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Axes, PadAxes, ::testing::Values(
    AxisCase{"left stick pushed away", PadAxis::LeftY, 1.0f, 1.0f},
    AxisCase{"left stick pulled back halfway", PadAxis::LeftY, -0.5f, -0.5f},
    AxisCase{"right stick to the left", PadAxis::RightX, -1.0f, -1.0f},
    AxisCase{"right stick up", PadAxis::RightY, 0.75f, 0.75f},
    AxisCase{"right trigger pulled", PadAxis::RightTrigger, 1.0f, 1.0f},
    AxisCase{"left trigger released", PadAxis::LeftTrigger, 0.0f, 0.0f}),
    [](const auto& name) { return std::to_string(name.index); });

class PadInLevel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(pads.pad, nullptr) << pads.attachError;
        GameManager::currentGun = 0;
        pads.StartLevel(pads.world.FirstLevel());
        ASSERT_NE(PauseController::Instance, nullptr);
    }

    bool Paused() const { return PauseController::Instance->IsPaused(); }
    bool PanelShown() const { return PauseController::Instance->pausePanel->ActiveInHierarchy(); }

    // Press and release need a frame each: were both set before one frame, the game could miss the
    // button being down.
    void Tap(PadButton button)
    {
        pads.pad->SetButton(button, true);
        pads.Frames(1);
        pads.pad->SetButton(button, false);
        pads.Frames(1);
    }

    PadWorld pads{2};
};

TEST_F(PadInLevel, StartPausesWithThePanelAndResumes)
{
    Tap(PadButton::Start);
    EXPECT_TRUE(Paused());
    EXPECT_TRUE(PanelShown());
    Tap(PadButton::Start);
    EXPECT_FALSE(Paused());
    EXPECT_FALSE(PanelShown());
}

TEST_F(PadInLevel, UnpluggingThePadPausesAndAPadPluggedInMidLevelWalksAtOnce)
{
    pads.pad->SetAxis(PadAxis::LeftY, 1.0f);
    pads.Frames(1);
    const TouchControls& controls = *pads.world.engine.FindSystem<TouchControls>();
    EXPECT_GT(controls.State().move.y, 0.9f);

    pads.pad.reset();
    pads.Frames(2);
    EXPECT_EQ(pads.controllers.Count(), 0);
    EXPECT_TRUE(Paused()) << "a player who lost the controller is not left in the fight";
    EXPECT_TRUE(PanelShown());
    // Resumed by a direct call, since no pad is left to press Start on.
    PauseController::Instance->Resume();
    pads.Frames(1);
    EXPECT_EQ(controls.State().move, Vec2{}) << "nothing the gone pad held is still held";

    std::string error;
    // The fresh pad gets one frame to be found, counted and read, with its stick already held over
    // to the left.
    pads.pad = VirtualGamepad::Attach(error);
    ASSERT_NE(pads.pad, nullptr) << error;
    pads.pad->SetAxis(PadAxis::LeftX, -1.0f);
    pads.Frames(1);
    EXPECT_EQ(pads.controllers.Count(), 1);
    EXPECT_LT(controls.State().move.x, -0.9f);
    EXPECT_FALSE(Paused());
}

} // namespace
} // namespace zv
