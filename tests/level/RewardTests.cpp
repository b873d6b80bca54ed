#include "LevelFixture.h"

#include "level/ProgressKeys.h"
#include "level/UIManager.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/services/ScriptedAdRewarded.h"
#include "platform/services/ScriptedAdSdk.h"
#include "platform/ui/Text.h"
#include "services/AdBroker.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

// A won level with a broker on the scripted network, as the menu would have left it.
class WinReward : public ::testing::Test {
protected:
    void SetUp() override
    {
        sdk = &fixture.engine().AddSystem(std::make_unique<ScriptedAdSdk>());
        fixture.level().config.enemies = {fixture.engine().templates().Find("Test.Monster")};
        fixture.Start();
        fixture.engine().BeginBuild();
        fixture.engine().CreateObject("AdBroker").AddComponent<AdBroker>();
        fixture.engine().EndBuild();
        sdk->CompleteInitialization();
        fixture.Frames(1);
        fixture.prefs().SetInt(fixture.Key(ProgressKeys::kBank), 100);
        fixture.outcome().AddKilledEnemy(false, "");
        ASSERT_EQ(Bank(), 600);
    }

    std::int32_t Bank() { return fixture.prefs().GetInt(fixture.Key(ProgressKeys::kBank)); }

    void WatchToTheEnd()
    {
        const auto ad = sdk->FillNextLoad();
        fixture.Frames(1);
        fixture.outcome().CollectReward();
        ad->Open();
        ad->EarnReward();
        ad->Close();
        fixture.Frames(1);
    }

    LevelFixture fixture;
    ScriptedAdSdk* sdk = nullptr;
};

TEST_F(WinReward, OneRewardShowsEarned1500AndBanksTheDifference)
{
    WatchToTheEnd();
    EXPECT_EQ(fixture.outcome().rewardText->text, "Earned 1500");
    EXPECT_EQ(Bank(), 100 + 1500);
    EXPECT_EQ(fixture.prefs().GetInt(fixture.Key(ProgressKeys::kLevel)), 1);
}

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

} // namespace
} // namespace zv
