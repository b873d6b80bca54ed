/*
 * Plays rewarded adverts through the menu with a scripted SDK and checks the stored bank, the
 * menu's balance and its label. The SDK joins the engine before the menu starts, then finishes
 * initialising, and a load is filled a frame before the advert is asked for.
 */
#include "MenuWorld.h"

#include "doubles/ScriptedAdRewarded.h"
#include "doubles/ScriptedAdSdk.h"

#include <gtest/gtest.h>

#include <limits>

namespace zv::test {
namespace {

// The reward is earned before the close; the same steps without it pay nothing. The frames let the
// load arrive first and the result settle before the caller checks.
void WatchAdvertToTheEnd(MenuWorld& world, ScriptedAdSdk& sdk)
{
    const auto ad = sdk.FillNextLoad();
    world.Frames(1);
    world.Menu().AdWatchEarn();
    ad->Open();
    ad->EarnReward();
    ad->Close();
    world.Frames(1);
}

TEST(MenuReward, AnAdvertWatchedToTheEndAddsFiveHundredAndOneClosedEarlyNothing)
{
    MenuWorld world;
    ScriptedAdSdk& sdk = world.engine.AddSystem(std::make_unique<ScriptedAdSdk>());
    world.SetInt(ProgressKeys::kBank, 40);
    world.Start();
    sdk.CompleteInitialization();
    world.Frames(1);
    MenuManager& menu = *world.engine.FindObject("Menu")->GetComponent<MenuManager>();

    auto ad = sdk.FillNextLoad();
    world.Frames(1);
    menu.AdWatchEarn();
    ad->Open();
    ad->Close();  // before the reward
    world.Frames(1);
    EXPECT_EQ(world.Int(ProgressKeys::kBank), 40);

    WatchAdvertToTheEnd(world, sdk);
    EXPECT_EQ(world.Int(ProgressKeys::kBank), 540);
    EXPECT_EQ(menu.BankAccount(), 540);
    EXPECT_NE(menu.bankText->text.find("540"), std::string::npos);
}

TEST(MenuReward, ABalanceNearTheTopStopsThereInsteadOfTurningNegative)
{
    constexpr std::int32_t kTop = std::numeric_limits<std::int32_t>::max();
    MenuWorld world;
    ScriptedAdSdk& sdk = world.engine.AddSystem(std::make_unique<ScriptedAdSdk>());
    world.SetInt(ProgressKeys::kBank, kTop - 100);
    world.Start();
    sdk.CompleteInitialization();
    world.Frames(1);
    MenuManager& menu = world.Menu();
    // The first advert would pass the maximum by 400, the second starts exactly on it; both must
    // end at kTop.
    for (int reward = 0; reward < 2; ++reward) {
        WatchAdvertToTheEnd(world, sdk);
        EXPECT_EQ(world.Int(ProgressKeys::kBank), kTop);
        EXPECT_EQ(menu.bankText->text, std::to_string(kTop));
    }
}

} // namespace
} // namespace zv::test
