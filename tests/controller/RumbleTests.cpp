/*
 * Checks the rumble commands that reach the virtual pad when the player is hurt or something
 * explodes nearby. The whole suite runs twice, with the vibration setting on and off. Each test
 * causes an event, runs frames so the game can react, and then reads the calls the pad recorded.
 */
#include "controller/PadWorld.h"

#include "content/combat/CombatContent.h"
#include "game/GameManager.h"
#include "level/InteractionController.h"

#include <gtest/gtest.h>

#include <optional>

namespace zv {
namespace {

// Returns the first call that drives either motor. A call with both strengths at zero stops a
// rumble in SDL, so it is passed over; nullopt means the pad never shook.
std::optional<VirtualGamepad::RumbleCall> FirstPulse(const VirtualGamepad& pad)
{
    for (const VirtualGamepad::RumbleCall& call : pad.RumbleCalls()) {
        if (call.low != 0 || call.high != 0) {
            return call;
        }
    }
    return std::nullopt;
}

class Rumbling : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ASSERT_NE(pads.pad, nullptr) << pads.attachError;
        pads.world.SetInt(ProgressKeys::kVibration, GetParam() ? 1 : 0);
        GameManager::currentGun = 0;
        pads.StartLevel(pads.world.FirstLevel());
        ASSERT_NE(InteractionController::Instance, nullptr);
        // Drops whatever was recorded while the level started, so a test sees its own rumble
        // alone.
        pads.pad->ClearRumbleCalls();
    }

    PadWorld pads{4};
};

TEST_P(Rumbling, AMonstersBlowRumblesStrongAndShortOnlyWithVibrationOn)
{
    InteractionController::Instance->GetDamage(34);
    pads.Frames(30);

    const std::optional<VirtualGamepad::RumbleCall> pulse = FirstPulse(*pads.pad);
    if (!GetParam()) {
        EXPECT_TRUE(pads.pad->RumbleCalls().empty()) << "with Vibration off nothing rumbles";
        return;
    }
    ASSERT_TRUE(pulse.has_value());
    EXPECT_EQ(pulse->high, 65535);
    EXPECT_GT(pulse->low, 30000);
}

TEST_P(Rumbling, AnExplosionRumblesLessTheFartherItIsAndNotAtAllOutOfReach)
{
    const Template* blast = pads.world.engine.templates().Find(CombatContent::kExplosion);
    ASSERT_NE(blast, nullptr);
    std::optional<std::uint16_t> previous;
    // Distances grow, so each pulse must be weaker than the one before: 8 is compared with 3, and
    // 13 with 8. At 25, past the limit of 16 used below, no pulse may come.
    for (const float distance : {3.0f, 8.0f, 13.0f, 25.0f}) {
        pads.pad->ClearRumbleCalls();
        const Vec3 player = InteractionController::Instance->playerPosition;
        SceneObject& explosion = pads.world.engine.Instantiate(*blast, player + Vec3{distance, 0.0f, 0.0f}, Quat::Identity());
        pads.Frames(1);
        pads.world.engine.Destroy(explosion);
        // These frames let the blast's effects run out before the calls are cleared for the next
        // distance.
        pads.Frames(60);
        const std::optional<VirtualGamepad::RumbleCall> pulse = FirstPulse(*pads.pad);
        if (!GetParam() || distance > 16.0f) {
            EXPECT_FALSE(pulse.has_value()) << "at " << distance << " units";
            continue;
        }
        ASSERT_TRUE(pulse.has_value()) << "at " << distance << " units";
        if (previous) {
            EXPECT_LT(pulse->low, *previous) << "at " << distance << " units";
        }
        previous = pulse->low;
    }
}

INSTANTIATE_TEST_SUITE_P(Vibration, Rumbling, ::testing::Values(true, false),
                         [](const auto& name) { return name.param ? "On" : "Off"; });

} // namespace
} // namespace zv
