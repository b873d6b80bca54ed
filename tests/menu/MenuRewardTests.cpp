#include "MenuWorld.h"

#include "platform/services/ScriptedAdRewarded.h"
#include "platform/services/ScriptedAdSdk.h"

#include <gtest/gtest.h>

namespace zv::test {
namespace {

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

    ad = sdk.FillNextLoad();
    world.Frames(1);
    menu.AdWatchEarn();
    ad->Open();
    ad->EarnReward();
    ad->Close();
    world.Frames(1);
    EXPECT_EQ(world.Int(ProgressKeys::kBank), 540);
    EXPECT_EQ(menu.BankAccount(), 540);
    EXPECT_NE(menu.bankText->text.find("540"), std::string::npos);
}

} // namespace
} // namespace zv::test
