/*
 * Tests what a won level pays, how a watched advert multiplies it and how the sums stop at the
 * 32-bit limit. A scripted advert network takes the place of a real one, so each test decides when
 * an advert loads, earns and closes. One reported kill wins the level and writes the payment to
 * the preference store; an earned reward then triples the amount shown and banks only what was
 * added. The starting balance has to be stored before the kill, because the kill is what pays.
 */
#include "LevelFixture.h"

#include "game/ProgressKeys.h"
#include "game/SaturatingSum.h"
#include "level/UIManager.h"
#include "platform/prefs/PreferenceStore.h"
#include "doubles/ScriptedAdRewarded.h"
#include "doubles/ScriptedAdSdk.h"
#include "platform/ui/Text.h"
#include "services/AdBroker.h"

#include <gtest/gtest.h>

#include <limits>

namespace zv {
namespace {

// A level of one monster with a broker on the scripted network, as the menu would have left it.
ScriptedAdSdk& StartWithBroker(LevelFixture& fixture)
{
    // The engine owns the network, so the reference handed back lives as long as the fixture's
    // engine.
    ScriptedAdSdk& sdk = fixture.engine().AddSystem(std::make_unique<ScriptedAdSdk>());
    // One entry is enough for a single AddKilledEnemy call to win the level.
    fixture.level().config.enemies = {fixture.engine().templates().Find("Test.Monster")};
    fixture.Start();
    fixture.engine().BeginBuild();
    fixture.engine().CreateObject("AdBroker").AddComponent<AdBroker>();
    fixture.engine().EndBuild();
    sdk.CompleteInitialization();
    fixture.Frames(1);
    return sdk;
}

// Plays one whole advert: the load is filled before CollectReward asks for it, and EarnReward
// comes between Open and Close. Without EarnReward the same steps pay nothing, as a later test
// shows. The last frame lets the result arrive before a caller reads the panel or the balance.
void WatchAdvertToTheEnd(LevelFixture& fixture, ScriptedAdSdk& sdk)
{
    const auto ad = sdk.FillNextLoad();
    fixture.Frames(1);
    fixture.outcome().CollectReward();
    ad->Open();
    ad->EarnReward();
    ad->Close();
    fixture.Frames(1);
}

// A won level, paid on a balance of 100.
class WinReward : public ::testing::Test {
protected:
    void SetUp() override
    {
        sdk = &StartWithBroker(fixture);
        fixture.prefs().SetInt(fixture.Key(ProgressKeys::kBank), 100);
        fixture.outcome().AddKilledEnemy(false, "");
        // 100 plus the 500 for the win; a fatal failure here keeps the test body from running.
        ASSERT_EQ(Bank(), 600);
    }

    std::int32_t Bank() { return fixture.prefs().GetInt(fixture.Key(ProgressKeys::kBank)); }

    void WatchToTheEnd() { WatchAdvertToTheEnd(fixture, *sdk); }

    LevelFixture fixture;
    ScriptedAdSdk* sdk = nullptr;
};

// The win has already banked 500, so tripling it to 1500 adds only 1000: 600 becomes 1600.
TEST_F(WinReward, OneRewardShowsEarned1500AndBanksTheDifference)
{
    WatchToTheEnd();
    EXPECT_EQ(fixture.outcome().rewardText->text, "Earned 1500");
    EXPECT_EQ(Bank(), 100 + 1500);
    EXPECT_EQ(fixture.prefs().GetInt(fixture.Key(ProgressKeys::kLevel)), 1);
}

// Each reward triples the running total, 500 to 1500 to 4500, so the bank gains 1000 and then
// 3000.
TEST_F(WinReward, TwoRewardsShowEarned4500)
{
    WatchToTheEnd();
    WatchToTheEnd();
    EXPECT_EQ(fixture.outcome().rewardText->text, "Earned 4500");
    EXPECT_EQ(Bank(), 100 + 4500);
}

TEST_F(WinReward, AnAdvertClosedEarlyOrNoneLoadedPaysNothing)
{
    fixture.outcome().CollectReward();  // nothing loaded yet
    fixture.Frames(1);
    const auto ad = sdk->FillNextLoad();
    fixture.Frames(1);
    fixture.outcome().CollectReward();
    ad->Open();
    ad->Close();
    fixture.Frames(1);
    EXPECT_EQ(fixture.outcome().rewardText->text, "Earned 500");
    EXPECT_EQ(Bank(), 600);
}

constexpr std::int32_t kTop = std::numeric_limits<std::int32_t>::max();

// Stored sums stop at the largest 32-bit integer instead of wrapping negative.
struct SumCase {
    std::int32_t a;
    std::int32_t b;
    std::int32_t sum;
};

TEST(SaturatingSums, StopAtTheEndsOfTheStoredRange)
{
    constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
    const SumCase cases[] = {
        {100, 500, 600},
        {kTop, 500, kTop},          // a full balance plus a win
        {kTop - 200, 500, kTop},
        {kTop, 1, kTop},            // the level count at the top
        {kTop - 1, 1, kTop},
        {kLowest, -1, kLowest},
        {-500, 500, 0},
    };
    for (const SumCase& c : cases) {
        EXPECT_EQ(SaturatingSum(c.a, c.b), c.sum) << c.a << " + " << c.b;
    }
    // 797161500 * 3 is 2391484500, above the limit of 2147483647, so it clamps.
    EXPECT_EQ(SaturatingProduct(797161500, 3), kTop);  // 500 tripled 13 times, tripled once more
    EXPECT_EQ(SaturatingProduct(265720500, 3), 797161500);
}

// A won level, paid on top of a chosen balance and level count, and rewarded a number of times.
struct PaidWin {
    const char* name;
    std::int32_t bankBefore;
    std::int32_t levelBefore;
    int rewards;
    std::int32_t earned;  // shown on the panel and added to the balance
    std::int32_t levelAfter;
};

class SaturatedWin : public ::testing::TestWithParam<PaidWin> {};

TEST_P(SaturatedWin, ShowsWhatItPaidAndNeverWraps)
{
    const PaidWin& win = GetParam();
    LevelFixture fixture;
    ScriptedAdSdk& sdk = StartWithBroker(fixture);
    const std::string bank = fixture.Key(ProgressKeys::kBank);
    fixture.prefs().SetInt(bank, win.bankBefore);
    fixture.prefs().SetInt(fixture.Key(ProgressKeys::kLevel), win.levelBefore);
    fixture.outcome().AddKilledEnemy(false, "");
    for (int i = 0; i < win.rewards; ++i) {
        WatchAdvertToTheEnd(fixture, sdk);
    }
    EXPECT_EQ(fixture.outcome().rewardText->text, "Earned " + std::to_string(win.earned));
    EXPECT_EQ(fixture.outcome().Earning(), win.earned);
    // The balance rises by exactly what the panel claims, even when only part of the win fitted.
    EXPECT_EQ(fixture.prefs().GetInt(bank), SaturatingSum(win.bankBefore, win.earned));
    EXPECT_EQ(fixture.prefs().GetInt(fixture.Key(ProgressKeys::kLevel)), win.levelAfter);
}

// With 1000 of room left, the win takes 500 and the reward, which would add 1000, gets the
// remaining 500, so the panel shows 1000. A full balance pays 0, yet the level count still moves
// from 7 to 8.
INSTANTIATE_TEST_SUITE_P(
    Table, SaturatedWin,
    ::testing::Values(PaidWin{"ThirteenRewards", 0, 0, 13, 500 * 1594323, 1},
                      PaidWin{"TheFourteenthTriplingStopsAtTheTop", 0, 0, 14, kTop, 1},
                      PaidWin{"AFifteenthAddsNothing", 0, 0, 15, kTop, 1},
                      PaidWin{"AWinOnAFullBalancePaysNothing", kTop, 7, 0, 0, 8},
                      PaidWin{"AWinNearTheTopPaysWhatFits", kTop - 200, 0, 0, 200, 1},
                      PaidWin{"ARewardNearTheTopPaysWhatFits", kTop - 1000, 0, 1, 1000, 1},
                      PaidWin{"TheLevelCountStopsAtTheTop", 0, kTop, 0, 500, kTop}),
    [](const ::testing::TestParamInfo<PaidWin>& paid) { return std::string(paid.param.name); });

} // namespace
} // namespace zv
