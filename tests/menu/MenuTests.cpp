/*
 * Checks the menu scene by pressing its controls and then comparing the screen, the stored
 * preferences and the engine's own state. Each test builds its own MenuWorld, stores any progress
 * it needs, and only then calls Start, because the menu takes stored values when its scene is
 * built. A second Start in the same world stands for the next run of the game over the same
 * preferences. The remaining tests call the menu's text helpers directly, without a scene.
 */
#include "MenuWorld.h"

#include "game/GameManager.h"
#include "menu/Rotate.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/QualitySettings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace zv::test {
namespace {

// Comparing a whole group at once also catches a second toggle left on beside the chosen one.
std::vector<bool> States(const std::vector<Toggle*>& toggles)
{
    std::vector<bool> states;
    for (const Toggle* toggle : toggles) {
        states.push_back(toggle->IsOn());
    }
    return states;
}

bool Shown(const Button* button) { return button->object().ActiveSelf(); }

// The lock overlay is moved, not hidden: height 0 puts it over a locked gun, and kParkedLockHeight
// takes it away from an unlocked one.
float LockHeight(const MenuManager& menu) { return menu.gunLock->transform().LocalPosition().y; }

TEST(MenuScene, FirstStartShowsTheFirstGunAndStoresTheDefaults)
{
    MenuWorld world;
    world.Start();
    MenuManager& menu = world.Menu();

    EXPECT_EQ(menu.CurrentGunIndex(), 0);
    EXPECT_EQ(menu.gunNameTitle->text, "Test Pistol One");
    EXPECT_EQ(menu.gunType->text, "TYPE: Pistol");
    EXPECT_EQ(menu.bulletFireRite->text, "RATE: 4");
    EXPECT_EQ(menu.menzil->text, "RANGE: 30.5");
    EXPECT_EQ(menu.bulletCount->text, "MAGAZINE: 6");
    EXPECT_EQ(menu.gunFlagImage->sprite, "flag_estonia");
    EXPECT_FALSE(Shown(menu.leftButton));
    EXPECT_TRUE(Shown(menu.rightButton));
    EXPECT_TRUE(Shown(menu.playButton));
    EXPECT_EQ(LockHeight(menu), MenuManager::kParkedLockHeight);
    // The same height is read through the layout rectangle as well, so the two views of the lock's
    // position cannot drift apart unnoticed.
    EXPECT_EQ(menu.gunLock->GetComponent<UiRect>()->AnchoredPosition().y, MenuManager::kParkedLockHeight);
    EXPECT_EQ(menu.levelText->text, "Lvl.0");
    EXPECT_EQ(menu.bankText->text, "0");
    EXPECT_EQ(menu.rankImage->sprite, "rank_01");

    EXPECT_EQ(world.Int("EverUsed"), 1);
    EXPECT_EQ(world.Int("Quality"), 2);
    EXPECT_EQ(world.Int("Hardness"), 1);
    // Unlike quality and hardness, vibration gets no stored default; it just reads as off until
    // the player changes it.
    EXPECT_FALSE(world.Stored("Vibration"));
    EXPECT_EQ(menu.IsVibrating(), 0);
    EXPECT_EQ(menu.vibrateLabel->text, "Off");
    EXPECT_EQ(States(menu.qualityToggles), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(States(menu.hardnessToggles), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(world.engine.FindSystem<QualitySettings>()->Level(), 2);

    // This has to stop the test on failure, since Child(0) below needs a child to exist.
    ASSERT_EQ(menu.menuGunParent->ChildCount(), 1u);
    EXPECT_EQ(menu.menuGunParent->Child(0)->object().name, "Menu.Warden");
}

TEST(MenuScene, CarouselStepsWithoutWrappingAndLeavesOneModel)
{
    MenuWorld world;
    world.Start();
    MenuManager& menu = world.Menu();

    // Called directly because the left button is hidden at the first gun; the index has to stay at
    // 0 rather than wrap to 2.
    menu.LefttButton();
    world.Frames(1);
    EXPECT_EQ(menu.CurrentGunIndex(), 0);

    const char* models[] = {"Menu.Warden", "Menu.Hound", "Menu.Saw"};
    // Gun 0 is already on show, so the steps begin at 1. The right button disappears on reaching
    // 2, the last of the three guns.
    for (int gun = 1; gun < 3; ++gun) {
        world.ButtonNamed("RightButton").Click();
        world.Frames(1);
        ASSERT_EQ(menu.CurrentGunIndex(), gun);
        ASSERT_EQ(menu.menuGunParent->ChildCount(), 1u);
        EXPECT_EQ(menu.menuGunParent->Child(0)->object().name, models[gun]);
        EXPECT_TRUE(Shown(menu.leftButton));
        EXPECT_EQ(Shown(menu.rightButton), gun != 2);
    }
    // One more step past the last gun leaves the index at 2.
    menu.RightButton();
    world.Frames(1);
    EXPECT_EQ(menu.CurrentGunIndex(), 2);
    EXPECT_EQ(menu.gunNameTitle->text, "Test Rifle");
    EXPECT_EQ(menu.gunType->text, "TYPE: Machine gun");

    // Two steps inside one frame still end with a single model.
    menu.LefttButton();
    menu.LefttButton();
    world.Frames(1);
    ASSERT_EQ(menu.menuGunParent->ChildCount(), 1u);
    // Two steps back from gun 2 pass gun 1 and end at gun 0, so the model of the gun passed on the
    // way must be gone as well.
    EXPECT_EQ(menu.menuGunParent->Child(0)->object().name, "Menu.Warden");
}

TEST(MenuScene, LockedGunShowsItsPriceAndHidesPlay)
{
    MenuWorld world;
    world.Start();
    MenuManager& menu = world.Menu();
    menu.RightButton();

    EXPECT_EQ(LockHeight(menu), 0.0f);
    EXPECT_EQ(menu.gunLock->GetComponent<UiRect>()->AnchoredPosition().y, 0.0f);
    EXPECT_EQ(menu.gunPrice->text, "750");
    EXPECT_FALSE(Shown(menu.playButton));

    // An unlock flag on a free gun changes nothing, and a bought gun stays unlocked at the next start.
    world.SetInt("GunTestTwo", 1);
    world.SetInt("GunTestOne", 0);
    world.Start();
    // Start has built the scene again, so the menu is looked up anew instead of going on with the
    // earlier reference.
    MenuManager& again = world.Menu();
    EXPECT_TRUE(Shown(again.playButton));
    again.RightButton();
    EXPECT_EQ(LockHeight(again), MenuManager::kParkedLockHeight);
    EXPECT_TRUE(Shown(again.playButton));
}

TEST(MenuScene, BuyingNeedsTheWholePrice)
{
    struct Case {
        std::int32_t coins;
        bool bought;
    };
    // The second gun costs 750, so the cases sit on both sides of the limit: the exact price buys
    // and leaves 0, one coin less buys nothing and keeps 749.
    for (const Case c : {Case{750, true}, Case{749, false}}) {
        SCOPED_TRACE(c.coins);
        MenuWorld world;
        world.SetInt("BANK", c.coins);
        world.Start();
        MenuManager& menu = world.Menu();
        EXPECT_EQ(menu.bankText->text, std::to_string(c.coins));
        menu.RightButton();

        world.ButtonNamed("UnlockGun").Click();

        const std::int32_t left = c.bought ? 0 : c.coins;
        EXPECT_EQ(menu.BankAccount(), left);
        EXPECT_EQ(world.Int("BANK"), left);
        EXPECT_EQ(menu.bankText->text, std::to_string(left));
        // Int reads 0 for a key that was never written, so Stored is needed to show that a refused
        // purchase writes no flag at all.
        EXPECT_EQ(world.Stored("GunTestTwo"), c.bought);
        EXPECT_EQ(world.Int("GunTestTwo"), c.bought ? 1 : 0);
        EXPECT_EQ(LockHeight(menu), c.bought ? MenuManager::kParkedLockHeight : 0.0f);
        EXPECT_EQ(Shown(menu.playButton), c.bought);
        // Too few coins open the shop panel instead of unlocking the gun.
        EXPECT_EQ(menu.shopPanel->ActiveSelf(), !c.bought);
    }
}

TEST(MenuScene, AShopOfferAloneGrantsNothingAndTheNextStartShowsStoredProgress)
{
    MenuWorld world;  // and no store to pay with
    world.SetInt("Level", 12);
    world.Start();
    world.ButtonNamed("ShopButton").Click();
    world.ButtonNamed("Offer2000").Click();
    EXPECT_EQ(world.Int("BANK"), 0);
    EXPECT_EQ(world.Menu().bankText->text, "0");
    EXPECT_EQ(world.Menu().packPrices[1]->text, "unavailable");
    EXPECT_FALSE(world.Menu().packButtons[1]->interactable);

    world.SetInt("BANK", 2600);  // as a won level would
    // Moves off the first gun so that the index of 0 after the next start shows a real return to
    // the beginning.
    world.Menu().RightButton();
    world.Start();
    MenuManager& menu = world.Menu();
    EXPECT_EQ(menu.CurrentGunIndex(), 0);
    EXPECT_EQ(menu.bankText->text, "2600");
    EXPECT_EQ(menu.levelText->text, "Lvl.12");
    EXPECT_EQ(menu.rankImage->sprite, "rank_03");
}

TEST(MenuScene, PlayStartsTheFirstLevelOnlyWithAnUnlockedGun)
{
    MenuWorld world;
    world.Start();
    MenuManager& menu = world.Menu();
    // With three guns the menu can only hand over 0, 1 or 2, so a 7 that survives proves that play
    // did not run.
    GameManager::currentGun = 7;
    menu.RightButton();
    world.Frames(1);

    // Locked: the play control is hidden and a tap where it sits lands on the lock overlay.
    UiSystem& ui = *world.engine.FindSystem<UiSystem>();
    ui.UpdateLayout();
    // The hidden play button is no target here, so the point is measured from the corner of the
    // lock overlay, 60 units in on both axes.
    const Vec2 playCentre = menu.gunLock->GetComponent<UiRect>()->ScreenRect().min + Vec2{60.0f, 60.0f};
    ui.PointerDown(1, playCentre);
    ui.PointerUp(1, playCentre);
    world.Frames(1);
    EXPECT_FALSE(Shown(menu.playButton));
    EXPECT_EQ(world.engine.CurrentScene(), 0);
    EXPECT_EQ(GameManager::currentGun, 7);

    // Exactly the price of the second gun, so the unlock that follows succeeds and spends it all.
    menu.BuyMoney(750);
    menu.UnlockGunWithCoin();
    ASSERT_TRUE(Shown(menu.playButton));
    world.Frames(1);
    const Vec2 play = menu.playButton->Rect()->ScreenRect().Center();
    ui.PointerDown(1, play);
    ui.PointerUp(1, play);
    // The chosen gun is handed over during the tap itself, while the scene change is checked only
    // after a further frame.
    EXPECT_EQ(GameManager::currentGun, 1);
    world.Frames(1);
    EXPECT_EQ(world.engine.CurrentScene(), MenuScene::kFirstLevelScene);
    EXPECT_NE(world.engine.FindObject("FirstLevel"), nullptr);
    // currentGun is static and outlives this world, so it is put back for the tests that run
    // afterwards in the same process.
    GameManager::currentGun = 0;
}

TEST(MenuScene, ADoubleTapOnBuyBuysTheGunAndStaysInTheMenu)
{
    MenuWorld world;
    world.SetInt("BANK", 750);
    world.Start();
    MenuManager& menu = world.Menu();
    menu.RightButton();
    world.Frames(1);
    UiSystem& ui = *world.engine.FindSystem<UiSystem>();
    ui.UpdateLayout();
    // The point is taken once, before the purchase. Both taps use it, although the lock and its
    // buy button have moved away by the second one.
    const Vec2 buy = menu.unlockGun->Rect()->ScreenRect().Center();
    const auto tap = [&] {
        ui.PointerDown(1, buy);
        ui.PointerUp(1, buy);
        world.Frames(3);
    };

    tap();
    ASSERT_EQ(world.Int("GunTestTwo"), 1);
    ASSERT_TRUE(Shown(menu.playButton));
    // Play has just become visible. If it covered the buy point, the second tap of a hasty player
    // would start the level.
    EXPECT_FALSE(menu.playButton->Rect()->ScreenRect().Contains(buy));
    tap();
    world.Frames(1);
    EXPECT_EQ(world.engine.CurrentScene(), 0);
    EXPECT_EQ(world.Int("BANK"), 0);
}

// The yaw of the holder, in degrees.
float Yaw(const Transform& t)
{
    // With x first and z second the angle is 0 when facing along +z and 90 when facing along +x.
    // Height does not enter into it.
    const Vec3 f = t.Forward();
    return std::atan2(f.x, f.z) * 180.0f / std::numbers::pi_v<float>;
}

// The signed turn by the shorter way round. Yaw jumps at 180 degrees: from 179 to -179 the plain
// difference is -358, and adding 360 gives the true turn of 2.
float Turned(float before, float after)
{
    float d = after - before;
    while (d > 180.0f) d -= 360.0f;
    while (d < -180.0f) d += 360.0f;
    return d;
}

TEST(MenuScene, DragSpinsThePreviewAgainstTheFingerAndCoasts)
{
    MenuWorld world;
    world.Start();
    Transform& holder = world.Object("GunHolder").transform();
    Input& input = *world.engine.FindSystem<Input>();
    // The finger has to land on the preview, so its place on screen is worked out from the
    // holder's position through the main camera.
    const Vec3 onScreen = Camera::Main()->WorldToScreenPoint(holder.Position());
    Vec2 finger{onScreen.x, onScreen.y};

    input.InjectTouchBegan(1, finger);
    world.Frames(1);
    // Without a drag under way the turns measured below would say nothing, so the test ends here
    // if the press missed.
    ASSERT_TRUE(holder.object().GetComponent<Rotate>()->IsDragging()) << "the press did not reach the preview";
    for (int i = 0; i < 20; ++i) {
        finger.x += 10.0f;
        input.InjectTouchMoved(1, finger);
        const float before = Yaw(holder);
        world.Frames(1);
        // Ten units to the right turn the holder one degree the other way, so the twenty rounds
        // make 20 degrees in all.
        ASSERT_NEAR(Turned(before, Yaw(holder)), -1.0f, 1e-3f);
    }
    input.InjectTouchEnded(1, finger);
    world.Frames(1);
    const float released = world.Object("GunHolder").GetComponent<Rotate>()->SpinSpeed();
    // The finger was moving right when it lifted, so the speed that is left keeps the negative
    // sign of the drag.
    EXPECT_LT(released, 0.0f);

    float previous = std::abs(released);
    for (int i = 0; i < 59; ++i) {
        const float before = Yaw(holder);
        world.Frames(1);
        const float turn = std::abs(Turned(before, Yaw(holder)));
        // Each frame first takes a sixtieth off the speed and then turns the holder by ten times
        // what remains, in degrees.
        EXPECT_NEAR(turn, previous * (1.0f - kFrame) * 10.0f, 2e-3f);
        // The expected speed is carried on by calculation, not read back, so an error in the decay
        // would add up over the frames and show.
        previous *= 1.0f - kFrame;
    }
    // After 59 frames the factor is (59/60) to the power 59, about 0.371.
    EXPECT_NEAR(std::abs(holder.object().GetComponent<Rotate>()->SpinSpeed()) / std::abs(released), 0.37f, 0.02f);
}

TEST(MenuScene, PressElsewhereDoesNotSpin)
{
    MenuWorld world;
    world.Start();
    Transform& holder = world.Object("GunHolder").transform();
    const float yaw = Yaw(holder);
    Input& input = *world.engine.FindSystem<Input>();
    input.InjectTouchBegan(1, {700.0f, 90.0f});
    world.Frames(1);
    // On the preview a move of 100 units would turn it by about ten degrees, far outside the
    // tolerance below.
    input.InjectTouchMoved(1, {800.0f, 90.0f});
    world.Frames(3);
    EXPECT_FALSE(holder.object().GetComponent<Rotate>()->IsDragging());
    EXPECT_NEAR(Turned(yaw, Yaw(holder)), 0.0f, 1e-4f);
}

TEST(MenuSettings, ChosenQualityIsAppliedAtOnceAndShownAgain)
{
    MenuWorld world;
    world.Start();
    QualitySettings& quality = *world.engine.FindSystem<QualitySettings>();

    world.Menu().qualityToggles[0]->SetIsOn(true);  // a tap on "Low"
    EXPECT_EQ(States(world.Menu().qualityToggles), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(world.Int("Quality"), 0);
    EXPECT_EQ(quality.Level(), 0);

    // A tap that switches the chosen toggle off leaves it on.
    world.Menu().qualityToggles[0]->SetIsOn(false);
    EXPECT_EQ(States(world.Menu().qualityToggles), (std::vector<bool>{true, false, false}));

    // Hardness is a separate group: choosing in it must leave the quality level alone.
    world.Menu().hardnessToggles[2]->SetIsOn(true);
    EXPECT_EQ(world.Int("Hardness"), 2);
    EXPECT_EQ(quality.Level(), 0);

    world.Start();
    EXPECT_EQ(States(world.Menu().qualityToggles), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(States(world.Menu().hardnessToggles), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(quality.Level(), 0);
    EXPECT_EQ(world.Int("Quality"), 0);
}

TEST(MenuSettings, StoredIndexOutsideTheTogglesTakesTheNearestAndIsWrittenBack)
{
    struct Case {
        std::int32_t storedQuality;
        std::int32_t storedHardness;
        std::int32_t quality;
        std::int32_t hardness;
    };
    // The toggles have indices 0 to 2, so 7 and 9 come down to 2, while -3 and -1 come up to 0.
    for (const Case c : {Case{7, 9, 2, 2}, Case{-3, -1, 0, 0}}) {
        SCOPED_TRACE(c.storedQuality);
        MenuWorld world;
        // Marks the game as already used. A first start would store its own defaults, 2 and 1, and
        // the values under test would be lost.
        world.SetInt("EverUsed", 1);
        world.SetInt("Quality", c.storedQuality);
        world.SetInt("Hardness", c.storedHardness);
        world.Start();
        EXPECT_EQ(world.Int("Quality"), c.quality);
        EXPECT_EQ(world.Int("Hardness"), c.hardness);
        EXPECT_TRUE(world.Menu().qualityToggles[static_cast<std::size_t>(c.quality)]->IsOn());
        EXPECT_TRUE(world.Menu().hardnessToggles[static_cast<std::size_t>(c.hardness)]->IsOn());
        EXPECT_EQ(world.engine.FindSystem<QualitySettings>()->Level(), c.quality);
    }
}

TEST(MenuSettings, VibrationIsShownAndStored)
{
    MenuWorld world;
    world.SetInt("Vibration", 1);
    world.Start();
    MenuManager& menu = world.Menu();
    EXPECT_TRUE(menu.vibrateToggle->IsOn());
    EXPECT_EQ(menu.IsVibrating(), 1);
    EXPECT_EQ(menu.vibrateLabel->text, "On");
    menu.vibrateToggle->SetIsOn(false);
    EXPECT_EQ(world.Int("Vibration"), 0);
    // An explicit "off" must be written; a reading of 0 alone could also come from an absent key.
    EXPECT_TRUE(world.Stored("Vibration"));
    EXPECT_EQ(menu.IsVibrating(), 0);
    EXPECT_EQ(menu.vibrateLabel->text, "Off");
    menu.vibrateToggle->SetIsOn(true);
    EXPECT_EQ(world.Int("Vibration"), 1);
    EXPECT_EQ(menu.vibrateLabel->text, "On");
}

TEST(MenuLinks, EachLinkOpensItsAddress)
{
    MenuWorld world;
    world.Start();
    world.ButtonNamed("SettingsButton").Click();
    for (const char* link : {"LinkRATE", "LinkPRIVACY", "LinkFEEDBACK", "LinkVIDEOS"}) {
        world.ButtonNamed(link).Click();
    }
    // Neither of these calls opens anything: the list below holds just the entries of the four
    // buttons, in the order they were clicked.
    world.Menu().ShareApp();
    world.Menu().ReadMoreAboutGun();
    EXPECT_EQ(world.opener->Opened(), (std::vector<std::string>{
                                          "market://details?id=com.zorvane.game",
                                          "https://zorvane.test/policy.txt",
                                          "mailto:feedback@zorvane.test?subject=&body=Zorvane",
                                          "https://video.zorvane.test/channel",
                                      }));
}

TEST(MenuLinks, FeedbackAddressWithoutSchemeGetsOne)
{
    MenuWorld world;
    // Changed before Start because the scene is built from the context at load time. The expected
    // result has the mail scheme added in front.
    world.context.feedbackAddress = "help@zorvane.test";
    world.Start();
    world.Menu().Feedback();
    ASSERT_EQ(world.opener->Opened().size(), 1u);
    EXPECT_EQ(world.opener->Opened()[0], "mailto:help@zorvane.test?subject=&body=Zorvane");
}

TEST(MenuLinks, UriEscapingKeepsDelimitersAndEscapesTheRest)
{
    EXPECT_EQ(MenuManager::EscapeUriString(""), "");
    EXPECT_EQ(MenuManager::EscapeUriString("Zorvane"), "Zorvane");
    EXPECT_EQ(MenuManager::EscapeUriString("a b?c=d&e#f/g"), "a%20b?c=d&e#f/g");
    // Escaping works on UTF-8 bytes, so the one letter Å becomes two escapes, C3 and 85. A percent
    // sign is escaped too, as %25.
    EXPECT_EQ(MenuManager::EscapeUriString("Åland \"x\"%"), "%C3%85land%20%22x%22%25");
}

TEST(MenuText, FloatsUseTheShortestGeneralForm)
{
    EXPECT_EQ(MenuManager::FloatText(600.0f), "600");
    EXPECT_EQ(MenuManager::FloatText(0.25f), "0.25");
    // 0.1f is not exactly 0.1; the text is the shortest one that still identifies the float, with
    // no trailing digits from a wider type.
    EXPECT_EQ(MenuManager::FloatText(0.1f), "0.1");
    EXPECT_EQ(MenuManager::FloatText(12.5f), "12.5");
}

} // namespace
} // namespace zv::test
