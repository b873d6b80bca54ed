/*
 * Lets the automatic pilot play one level from the menu to the end through the virtual pad, at its
 * human pace. In each frame the pilot acts first, and then PadWorld pumps SDL's events and runs
 * the game. Three flags remember whether stick, trigger or keyboard and mouse were ever used in a
 * level.
 */
#include "controller/PadWorld.h"

#include "app/pilot/Pilot.h"
#include "platform/input/Key.h"

#include <gtest/gtest.h>

#include <iostream>

namespace zv {
namespace {

TEST(PadPilot, TheHumanPacedPilotWinsLevelOneOnAVirtualController)
{
    PadWorld pads(1);
    ASSERT_NE(pads.pad, nullptr) << pads.attachError;
    ASSERT_EQ(pads.controllers.Count(), 1) << "the virtual pad is seen through the controller API";

    PilotOptions options = pads.world.Options();
    options.lastLevel = options.firstLevel;
    options.pace = PilotPace::Human;
    // The pilot gets a plain pointer; pads is declared before it and so outlives it.
    options.pad = pads.pad.get();
    Pilot pilot(pads.world.engine, options);

    pads.world.engine.LoadSceneNow(0);
    bool walkedOnTheStick = false;
    bool firedOnTheTrigger = false;
    bool keyHeldInALevel = false;
    // The frame limit ends the loop if the pilot gets stuck; Done() then fails below.
    for (int frame = 0; frame < kMenuFrames + kFramesPerLevel * 5 && !pilot.Done(); ++frame) {
        pilot.BeforeFrame(kFrame);
        pads.Frame();
        // Scene 0 is where the run starts, so input there is not counted.
        if (pads.world.engine.CurrentScene() > 0) {
            walkedOnTheStick = walkedOnTheStick || pads.input.PadAxisValue(PadAxis::LeftY) > 0.5f;
            firedOnTheTrigger = firedOnTheTrigger || pads.input.PadAxisValue(PadAxis::RightTrigger) > 0.9f;
            keyHeldInALevel = keyHeldInALevel || pads.input.KeyHeld(Key::W) || pads.input.KeyHeld(Key::Shift) ||
                              pads.input.MouseButtonHeld(MouseButton::Left);
        }
    }
    std::cout << pads.world.report.str();

    ASSERT_TRUE(pilot.Done());
    const std::vector<Attempt> attempts = pads.world.Attempts();
    ASSERT_FALSE(attempts.empty());
    // Earlier attempts may have been lost; the last one has to be a win.
    EXPECT_TRUE(attempts.back().won) << pads.world.report.str();
    EXPECT_EQ(attempts.back().kills, attempts.back().target);
    EXPECT_TRUE(walkedOnTheStick);
    EXPECT_TRUE(firedOnTheTrigger);
    EXPECT_FALSE(keyHeldInALevel) << "a level is played on the pad alone";
}

} // namespace
} // namespace zv
