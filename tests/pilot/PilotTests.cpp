/*
 * Lets the pilot play the real game headless and judges it by what it leaves behind: exit status,
 * parsed summary lines, stored preferences and leaderboard uploads. Each test builds its own
 * PilotWorld, stores any starting balance or name, then constructs the pilot and hands it to Fly,
 * so those values are in place before the first frame. Fly's frame limit turns a stuck pilot into
 * a failed assertion instead of a hang. GameManager::currentGun is static and so carries over from
 * one world to the next.
 */
#include "pilot/PilotWorld.h"

#include "game/GameManager.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>

namespace zv {
namespace {

class PilotSeeds : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(PilotSeeds, PlaysFromTheMenuThroughEveryShippedLevelAndWinsEach)
{
    PilotWorld world(GetParam());
    Pilot pilot(world.engine, world.Options());
    const auto levels = static_cast<int>(world.Scenes().size());
    const auto started = std::chrono::steady_clock::now();
    // The limit is 1,800 frames for the menu plus 36,000 for each level, so three levels would get
    // 109,800; a pilot that finishes sooner ends the run early.
    const int frames = world.Fly(pilot, 0, kMenuFrames + levels * kFramesPerLevel);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "seed " << GetParam() << ": " << frames << " frames in " << wall << " s\n" << world.report.str();

    ASSERT_TRUE(pilot.Done()) << "not done after " << frames << " frames";
    EXPECT_EQ(pilot.ExitStatus(), 0);
    const std::vector<Attempt> attempts = world.Attempts();
    for (const int scene : world.Scenes()) {
        // A level may have lost attempts before its win, so the search takes the first won one and
        // passes over the others.
        const auto won = std::find_if(attempts.begin(), attempts.end(),
                                      [scene](const Attempt& a) { return a.scene == scene && a.won; });
        ASSERT_NE(won, attempts.end()) << "level " << scene << " was never won";
        EXPECT_EQ(won->kills, won->target);
        EXPECT_GT(won->seconds, 0.0);
    }
    // Equality also catches a win counted twice, which the search above would let through.
    EXPECT_EQ(world.Int(ProgressKeys::kLevel), levels) << "one level counted per win";
    ASSERT_FALSE(attempts.empty());
    EXPECT_EQ(attempts.back().coins, world.Int(ProgressKeys::kBank));
    EXPECT_EQ(world.Int(ProgressKeys::kHardness), 1);
}

INSTANTIATE_TEST_SUITE_P(Seeds, PilotSeeds, ::testing::Values(1u, 2u, 3u, 4u, 5u));


struct MenuCase {
    const char* what;
    std::string name;
    std::string storedName;
    int bank = 0;
    int expectedGun = 0;
    int expectedBank = 0;
    std::vector<std::string> ownedGuns;
};

class PilotMenu : public ::testing::TestWithParam<MenuCase> {};

TEST_P(PilotMenu, SubmitsTheNameBuysWhatTheBalancePaysForAndPlaysTheBestGunOwned)
{
    const MenuCase& c = GetParam();
    CapturingLogSink log;
    const ScopedLogSink scope(log);
    PilotWorld world(3);
    world.SetInt(ProgressKeys::kBank, c.bank);
    if (!c.storedName.empty()) {
        world.prefs->SetString(world.Key(ProgressKeys::kUser), c.storedName);
    }
    // The gun index is static, so a value left by an earlier test could match by chance; -1 is no
    // valid index.
    GameManager::currentGun = -1;
    Pilot pilot(world.engine, world.Options(c.name));
    // Stops as soon as the menu, scene 0, has been left, so no level is played and the bank holds
    // just what the purchases left.
    world.Fly(pilot, 0, kMenuFrames, [&] { return world.engine.CurrentScene() != 0; });

    ASSERT_EQ(world.engine.CurrentScene(), 1) << "PLAY was pressed";
    EXPECT_FALSE(log.Contains("autoplay")) << "every menu step found what it presses";
    EXPECT_EQ(GameManager::currentGun, c.expectedGun);
    EXPECT_EQ(world.Int(ProgressKeys::kBank), c.expectedBank);
    // Goes through the whole catalogue so that a gun bought unexpectedly fails too. The cases
    // imply prices of 1000 and 2500: 3000 buys GunHound and leaves 2000, too little for GunSaw,
    // while 3600 buys both and leaves 100.
    for (const GunScriptable& gun : world.context->catalogue.guns) {
        const bool owned = std::find(c.ownedGuns.begin(), c.ownedGuns.end(), gun.gunCode) != c.ownedGuns.end();
        EXPECT_EQ(world.Int(gun.gunCode) == 1, owned) << gun.gunCode;
    }
    const auto& uploads = world.board->Uploads();
    if (c.name.empty()) {
        EXPECT_EQ(uploads.size(), c.storedName.empty() ? 0u : 1u) << "only the menu's own upload of a stored name";
    } else {
        ASSERT_FALSE(uploads.empty());
        EXPECT_EQ(uploads.back().name, c.name) << "the typed name replaced any stored one";
        EXPECT_EQ(world.prefs->GetString(world.Key(ProgressKeys::kUser)), c.name);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PilotMenu,
    ::testing::Values(MenuCase{"nothing", "", "", 0, 0, 0, {}},
                      MenuCase{"named", "Pilot One", "", 0, 0, 0, {}},
                      MenuCase{"renamed", "Pilot Two", "Old Name", 0, 0, 0, {}},
                      MenuCase{"oneGun", "", "", 3000, 1, 2000, {"GunHound"}},
                      MenuCase{"twoGuns", "Buyer", "", 3600, 2, 100, {"GunHound", "GunSaw"}}),
    [](const ::testing::TestParamInfo<MenuCase>& param) { return std::string(param.param.what); });


TEST(PilotGuns, WinsTheFirstLevelWithTheMachineGunItBought)
{
    PilotWorld world(2);
    world.SetInt(ProgressKeys::kBank, 3600);
    PilotOptions options = world.Options("Gunner");
    options.lastLevel = options.firstLevel;
    Pilot pilot(world.engine, options);
    world.Fly(pilot, 0, kMenuFrames + kFramesPerLevel);
    std::cout << world.report.str();
    ASSERT_TRUE(pilot.Done());
    EXPECT_EQ(pilot.ExitStatus(), 0);
    EXPECT_EQ(world.context->catalogue.guns.at(static_cast<std::size_t>(GameManager::currentGun)).gunCode, "GunSaw");
    const std::vector<Attempt> attempts = world.Attempts();
    ASSERT_FALSE(attempts.empty());
    EXPECT_TRUE(attempts.back().won);
    // Of the 3600 coins the two guns leave 100, and the level adds 500.
    EXPECT_EQ(attempts.back().coins, 100 + 500);
}

TEST(PilotRange, StartsInsideTheRangeAndStopsWithAFailingStatusWhenTheRangeCannotBeReached)
{
    PilotWorld world(1);
    PilotOptions options = world.Options();
    options.firstLevel = world.FirstLevel();
    options.lastLevel = world.LastLevel() + 1;  // a level no file has
    Pilot pilot(world.engine, options);
    // Starts in the first level, not in the menu, so the limit has no menu share.
    world.Fly(pilot, options.firstLevel, static_cast<int>(world.Scenes().size()) * kFramesPerLevel);
    EXPECT_TRUE(pilot.Done());
    EXPECT_EQ(pilot.ExitStatus(), 1);
    const std::vector<Attempt> attempts = world.Attempts();
    ASSERT_FALSE(attempts.empty());
    // The reachable levels are still played to the last one before the run ends with status 1.
    EXPECT_EQ(attempts.back().scene, world.LastLevel());
    EXPECT_TRUE(attempts.back().won);
}

} // namespace
} // namespace zv
