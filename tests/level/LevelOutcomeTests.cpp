/*
 * Checks how a level places its monsters and collectibles, and how kills, losses and time turn
 * into a win, a payment and the texts on screen. The setup tests edit the fixture's level before
 * Start and then count or measure the objects it made. The outcome tests call the UI manager
 * directly, without any fighting, and read back its texts and the preference store. Each test has
 * its own fixture, so stored progress begins empty.
 */
#include "LevelFixture.h"

#include "game/ProgressKeys.h"
#include "level/UIManager.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

void ListMonsters(LevelFixture& fixture, int count, bool onNavMesh)
{
    const Template* monster = fixture.engine().templates().Find("Test.Monster");
    fixture.level().config.enemies.assign(static_cast<std::size_t>(count), monster);
    fixture.level().config.enemyOnNavMesh = onNavMesh;
}

TEST(LevelSetup, ThreeCopiesOfOneMonsterStandFarFromTheOriginAndSetATargetOfThree)
{
    LevelFixture fixture;
    ListMonsters(fixture, 3, true);
    fixture.Start();
    const auto monsters = fixture.engine().FindObjectsWithTag("TestMonster");
    ASSERT_EQ(monsters.size(), 3u);
    for (const SceneObject* monster : monsters) {
        // The floor reaches 60 units out along each axis, so the mesh has room beyond the 30 unit
        // limit.
        EXPECT_GT(monster->transform().Position().Length(), 30.0f);
        EXPECT_NEAR(monster->transform().Position().y, 0.0f, 0.5f);  // on the floor's mesh
    }
    // The target is not set by the test; it follows from the three monsters listed.
    EXPECT_EQ(fixture.outcome().ShouldKillCount(), 3);
    EXPECT_NE(fixture.engine().FindObject("TestGun"), nullptr);
}

TEST(LevelSetup, MonstersThatDrawOneSpawnBoxStandOnTheCentreOfItsFloor)
{
    LevelFixture fixture;
    ListMonsters(fixture, 2, false);
    // The box is centred at y = 1 and is 2 high, so its floor is at 1 - 2 / 2 = 0, and the
    // monsters are expected 0.1 above that.
    fixture.level().spawnAreas.push_back({{40.0f, 1.0f, -10.0f}, {4.0f, 2.0f, 6.0f}});
    fixture.Start();
    for (const SceneObject* monster : fixture.engine().FindObjectsWithTag("TestMonster")) {
        const Vec3 p = monster->transform().Position();
        EXPECT_NEAR(p.x, 40.0f, 1e-4f);
        EXPECT_NEAR(p.y, 0.1f, 1e-4f);
        EXPECT_NEAR(p.z, -10.0f, 1e-4f);
    }
}

TEST(LevelSetup, AMeshWithNoPointFarEnoughGivesUpAndLogsOnce)
{
    LevelFixture fixture;
    ListMonsters(fixture, 1, true);
    // The farthest corner is now about 14.1 units from the origin, the root of 10 * 10 + 10 * 10.
    fixture.level().geometry.front().size = {20.0f, 1.0f, 20.0f};  // nothing beyond 30 units
    CapturingLogSink sink;
    // Installed before Start, because the message is logged while the level is being set up.
    const ScopedLogSink scope(sink);
    fixture.Start();
    // The monster is still created when no point is found for it.
    ASSERT_EQ(fixture.engine().FindObjectsWithTag("TestMonster").size(), 1u);
    EXPECT_TRUE(sink.Contains("no navigation mesh point more than 30 units"));
}

TEST(LevelSetup, CollectiblesScatterOnTheMeshOrNotAtAll)
{
    LevelFixture fixture;
    const Template* purse = fixture.engine().templates().Find("Item.Purse");
    // Only the first entry adds purses: the second is switched off and the third asks for none. A
    // total of 8 would mean the flag was ignored.
    fixture.level().config.collectItems = {{"Purse", "Purse", purse, "", 3, true},
                                           {"Purse", "Purse", purse, "", 5, false},
                                           {"Purse", "Purse", purse, "", 0, true}};
    fixture.Start();
    EXPECT_EQ(fixture.engine().FindObjectsWithTag("Purse").size(), 3u);
}

TEST(LevelOutcome, TheThirdOfThreeKillsWinsOnceAndPays)
{
    LevelFixture fixture;
    ListMonsters(fixture, 3, true);
    fixture.Start();
    UIManager& outcome = fixture.outcome();
    // A balance that is not zero shows that the reward of 500 is added to it, giving 750, and does
    // not replace it.
    fixture.prefs().SetInt(fixture.Key(ProgressKeys::kBank), 250);

    outcome.AddKilledEnemy(false, "");
    outcome.AddKilledEnemy(true, "HEADSHOT");
    EXPECT_EQ(outcome.killMessage->text, "HEADSHOT");
    // Two kills of three are not enough, whether or not one of them was a headshot.
    EXPECT_FALSE(outcome.IsWon());
    outcome.AddKilledEnemy(false, "");
    EXPECT_EQ(outcome.killCount->text, "3/3");
    EXPECT_TRUE(outcome.IsWon());
    EXPECT_EQ(fixture.prefs().GetInt(fixture.Key(ProgressKeys::kLevel)), 1);
    EXPECT_EQ(fixture.prefs().GetInt(fixture.Key(ProgressKeys::kBank)), 750);
    EXPECT_EQ(outcome.rewardText->text, "Earned 500");
    EXPECT_EQ(outcome.operationDurationText->text, "Time: 00:00");

    // Whatever calls the win again, it is paid and counted once.
    outcome.AddCollect("Purse");
    // A fourth kill still moves the counter to 4/3, but the stored level and bank stay as the win
    // left them.
    outcome.AddKilledEnemy(false, "");
    EXPECT_EQ(fixture.prefs().GetInt(fixture.Key(ProgressKeys::kLevel)), 1);
    EXPECT_EQ(fixture.prefs().GetInt(fixture.Key(ProgressKeys::kBank)), 750);
    EXPECT_EQ(outcome.killCount->text, "4/3");
}

TEST(LevelOutcome, AKillTargetOfZeroIsNeverReached)
{
    LevelFixture fixture;
    // No monsters are listed, so the target is 0. A plain "count at least target" test would win
    // at the first kill, with 1 against 0.
    fixture.Start();
    fixture.outcome().AddKilledEnemy(false, "");
    EXPECT_FALSE(fixture.outcome().IsWon());
    EXPECT_EQ(fixture.prefs().GetInt(fixture.Key(ProgressKeys::kLevel)), 0);
}

TEST(LevelOutcome, AWinAfterALossDoesNothing)
{
    LevelFixture fixture;
    ListMonsters(fixture, 1, true);
    fixture.Start();
    fixture.outcome().LoseGame("Died by Attack!");
    // This kill meets the target of one, so only the earlier loss can hold back the win.
    fixture.outcome().AddKilledEnemy(false, "");
    EXPECT_TRUE(fixture.outcome().IsLost());
    EXPECT_FALSE(fixture.outcome().IsWon());
    EXPECT_EQ(fixture.prefs().GetInt(fixture.Key(ProgressKeys::kLevel)), 0);
    EXPECT_EQ(fixture.prefs().GetInt(fixture.Key(ProgressKeys::kBank)), 0);
}

TEST(LevelOutcome, DurationIsShownInWholeMinutesAndSeconds)
{
    // Fractions are cut, not rounded: 75.9 is 1 minute and 15 seconds, and 59.9 does not roll over
    // to 01:00. There are no hours, so 6000 seconds show as 100 minutes.
    const std::vector<std::pair<float, std::string>> cases = {
        {75.9f, "Time: 01:15"}, {59.9f, "Time: 00:59"}, {125.4f, "Time: 02:05"}, {0.0f, "Time: 00:00"}, {6000.0f, "Time: 100:00"}};
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(UIManager::FormatDuration(seconds), text);
    }
}

TEST(LevelOutcome, TheTimerRunsOnGameTimeAndIsShownOnTheWin)
{
    LevelFixture fixture;
    ListMonsters(fixture, 1, true);
    fixture.Start();
    // The 0.4 leaves over half a second before 02:06, which covers the few frames run outside this
    // call.
    fixture.Seconds(125.4f);
    fixture.outcome().AddKilledEnemy(false, "");
    EXPECT_EQ(fixture.outcome().operationDurationText->text, "Time: 02:05");
}

TEST(LevelOutcome, HomeRetryAndNextLoadTheirScenes)
{
    LevelFixture fixture;
    fixture.Start();
    // Scene 1 is already the current one, so this loads the level afresh and its number stays the
    // same.
    fixture.outcome().Retry(1);
    fixture.Frames(1);
    EXPECT_EQ(fixture.engine().CurrentScene(), 1);
    fixture.outcome().GotoHome();
    fixture.Frames(1);
    EXPECT_EQ(fixture.engine().CurrentScene(), 0);
    // Leaving the level clears the instance, so the fixture's outcome() must not be called from
    // here on.
    EXPECT_EQ(UIManager::Instance, nullptr);
}

} // namespace
} // namespace zv
