/*
 * Plays the level from the player's side: blows and healing, trigger volumes, picking up items,
 * the zoom and torch, and the sound cue manager. Most tests start a fixture, place objects or the
 * player, inject input, and step frames before looking at health, flags or what is left in the
 * scene. Health is the thread through the first half: it starts at 100, falls by an amount that
 * depends on the difficulty, and recovers with time unless a test sets the recovery speed to 0.
 * Items are watched through a Ref, which turns false once its object is destroyed.
 */
#include "LevelFixture.h"

#include "content/Primitives.h"
#include "level/AudioManager.h"
#include "level/InteractionController.h"
#include "game/ProgressKeys.h"
#include "platform/prefs/PreferenceStore.h"
#include "level/ToolsController.h"
#include "level/UIManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioOutput.h"
#include "platform/audio/SoundSource.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/BloodOverlay.h"
#include "platform/render/Camera.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace zv {
namespace {

// A trigger volume with a tag, where the test wants it.
SceneObject& Volume(LevelFixture& fixture, const char* tag, const Vec3& at)
{
    Engine& e = fixture.engine();
    e.BeginBuild();
    SceneObject& volume = e.CreateObject(tag);
    volume.tag = tag;
    volume.transform().SetPosition(at);
    auto& box = volume.AddComponent<BoxCollider>();
    box.isTrigger = true;
    // Two units wide, so a volume placed at x = 6 covers 5 to 7 and the player's starting place at
    // the origin stays outside it.
    box.size = {2.0f, 3.0f, 2.0f};
    e.EndBuild();
    return volume;
}

// Puts the player at `at` for three frames and then back at the origin for three, so that the next
// visit counts as a new entry. This works only for volumes that do not reach the origin.
void WalkThrough(LevelFixture& fixture, const Vec3& at)
{
    fixture.PlacePlayer(at);
    fixture.Frames(3);
    fixture.PlacePlayer({0.0f, 0.05f, 0.0f});
    fixture.Frames(3);
}

TEST(PlayerHealth, BlowsLoseAtTheThirdSecondOrFirstByDifficulty)
{
    // A blow of 34 counts once, twice or three times at difficulty 0, 1 and 2. From 100 that
    // leaves 66, 32 and -2 after the first, so the third, second or first blow is the one that
    // takes health below zero.
    for (const auto& [hardness, losingBlow] : std::vector<std::pair<int, int>>{{0, 3}, {1, 2}, {2, 1}}) {
        LevelFixture fixture;
        fixture.Start(hardness);
        InteractionController& player = fixture.player();
        for (int blow = 1; blow <= losingBlow; ++blow) {
            // Checked before each blow, so losing too early fails as well as losing too late.
            EXPECT_FALSE(fixture.outcome().IsLost()) << "difficulty " << hardness << " blow " << blow;
            player.GetDamage(34);
        }
        EXPECT_TRUE(fixture.outcome().IsLost()) << "difficulty " << hardness;
        EXPECT_EQ(fixture.playerObject().GetComponent<Animator>()->CurrentState(), "Die");
        EXPECT_FLOAT_EQ(player.healthbar->Value(), std::max(player.Health(), 0.0f));  // the bar stops at empty
    }
}

TEST(PlayerHealth, ALevelStartedBeforeTheMenuPlaysAtNormalAndAStrayStoredDifficultyAtTheNearest)
{
    struct Case {
        std::optional<int> stored;
        int plays;
        float healthAfterABlow;
    };
    // With nothing stored the level plays at 1; 7 is brought down to 2 and -3 up to 0. The health
    // column is 100 less 34 times one more than the difficulty played.
    for (const Case& c : {Case{std::nullopt, 1, 32.0f}, Case{7, 2, -2.0f}, Case{-3, 0, 66.0f}, Case{0, 0, 66.0f}}) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : std::string("nothing stored"));
        LevelFixture fixture;
        if (c.stored) {
            fixture.prefs().SetInt(fixture.Key(ProgressKeys::kHardness), *c.stored);
        }
        // Called without a difficulty, so it does not overwrite the value stored above.
        fixture.Start();
        EXPECT_EQ(fixture.player().Hardness(), c.plays);
        fixture.player().GetDamage(34);
        EXPECT_NEAR(fixture.player().Health(), c.healthAfterABlow, 0.1f);
    }
}

TEST(PlayerHealth, BloodRisesWithABlowAndTheFloorFollowsHealth)
{
    LevelFixture fixture;
    fixture.Start(0);
    // The overlay's values are shared between tests, so the splash is cleared to make sure the
    // rise comes from this blow.
    BloodOverlay::splashIntensity = 0.0f;
    fixture.player().GetDamage(34);
    EXPECT_NEAR(BloodOverlay::splashIntensity, 1.0f, 1e-4f);  // 3 * 34 / 100 clamps to 1
    // The floor is half the share of health lost: 34 of 100 gives 0.17.
    EXPECT_NEAR(BloodOverlay::floorIntensity, 0.5f * 34.0f / 100.0f, 1e-3f);
    // Read while health is 66, to show below that the bar does not follow the recovery to 68.
    const float bar = fixture.player().healthbar->Value();
    fixture.Seconds(2.0f);
    EXPECT_NEAR(fixture.player().Health(), 68.0f, 0.1f);  // regenerates 1 per second
    EXPECT_FLOAT_EQ(fixture.player().healthbar->Value(), bar);  // the bar shows the last blow
}

TEST(PlayerTriggers, AnExplosionHurtsOncePerVolumeAndCanLoseWithoutDying)
{
    LevelFixture fixture;
    fixture.Start(0);
    InteractionController& player = fixture.player();
    // With recovery off, health changes only by the blasts and blows, and exact values can be
    // compared.
    player.recoverSpeed = 0.0f;
    SceneObject& blast = Volume(fixture, "Explosion", {6.0f, 1.0f, 0.0f});
    WalkThrough(fixture, {6.0f, 0.05f, 0.0f});
    // An explosion takes 20, whichever way the player entered it.
    EXPECT_FLOAT_EQ(player.Health(), 80.0f);
    WalkThrough(fixture, {6.0f, 0.05f, 0.0f});
    EXPECT_FLOAT_EQ(player.Health(), 80.0f);  // the same volume again

    player.GetDamage(34);  // 46
    player.GetDamage(34);  // 12
    ASSERT_FALSE(fixture.outcome().IsLost());
    // A new volume counts even though the first one no longer does, and takes health from 12 to
    // -8.
    Volume(fixture, "Explosion", {-6.0f, 1.0f, 0.0f});
    WalkThrough(fixture, {-6.0f, 0.05f, 0.0f});
    EXPECT_FLOAT_EQ(player.Health(), -8.0f);
    EXPECT_TRUE(fixture.outcome().IsLost());
    // A blow that loses the game plays "Die", as an earlier test shows, but a blast that loses it
    // does not.
    EXPECT_NE(fixture.playerObject().GetComponent<Animator>()->CurrentState(), "Die");
    (void)blast;
}

TEST(PlayerTriggers, AFirstAidKitHealsUpToAHundredAndStaysAtFullHealth)
{
    LevelFixture fixture;
    fixture.Start(0);
    InteractionController& player = fixture.player();
    player.recoverSpeed = 0.0f;
    Engine& e = fixture.engine();
    const Template& kit = *e.templates().Find("Item.FirstAid");

    // Placed while health is full, so walking over it must leave it there for later.
    const Ref<SceneObject> atFull(e.Instantiate(kit, {5.0f, 0.0f, 5.0f}, Quat::Identity()));
    WalkThrough(fixture, {5.0f, 0.05f, 5.0f});
    EXPECT_TRUE(atFull);
    EXPECT_FLOAT_EQ(player.Health(), 100.0f);

    // The blast leaves 80, and 15 seconds at 1 per second bring it to 95. Being only 5 short of
    // full lets the kit show that healing stops at 100.
    Volume(fixture, "Explosion", {6.0f, 1.0f, 0.0f});
    WalkThrough(fixture, {6.0f, 0.05f, 0.0f});
    player.recoverSpeed = 1.0f;
    fixture.Seconds(15.0f);
    // Recovery is off again, so the last 5 points can only come from the kit.
    player.recoverSpeed = 0.0f;
    ASSERT_NEAR(player.Health(), 95.0f, 0.1f);
    const Ref<SceneObject> used(e.Instantiate(kit, {-5.0f, 0.0f, 5.0f}, Quat::Identity()));
    WalkThrough(fixture, {-5.0f, 0.05f, 5.0f});
    EXPECT_FALSE(used);
    EXPECT_FLOAT_EQ(player.Health(), 100.0f);
}

TEST(PlayerTriggers, DangerZonesSetAndClearTheFlag)
{
    LevelFixture fixture;
    fixture.Start();
    Volume(fixture, "DangerZone", {8.0f, 1.0f, 0.0f});
    Volume(fixture, "DangerZone", {-8.0f, 1.0f, 0.0f});
    fixture.PlacePlayer({8.0f, 0.05f, 0.0f});
    fixture.Frames(3);
    EXPECT_TRUE(fixture.player().inDangerZone);
    fixture.PlacePlayer({0.0f, 0.05f, 0.0f});
    fixture.Frames(3);
    EXPECT_FALSE(fixture.player().inDangerZone);
    fixture.PlacePlayer({8.0f, 0.05f, 0.0f});  // the same zone again: it is the last one handled
    fixture.Frames(3);
    EXPECT_FALSE(fixture.player().inDangerZone);
    // A different zone is not the last one handled, so entering it sets the flag again.
    fixture.PlacePlayer({-8.0f, 0.05f, 0.0f});
    fixture.Frames(3);
    EXPECT_TRUE(fixture.player().inDangerZone);
}

TEST(PlayerPickUps, ATapWithinThreeUnitsTakesTheItemAndFarOrHeldTouchesDoNot)
{
    LevelFixture fixture;
    fixture.Start();
    Engine& e = fixture.engine();
    const Template& purse = *e.templates().Find("Item.Purse");
    // The camera looks along +z from 1.6 up; the items sit so the screen centre's ray meets them.
    const Ref<SceneObject> far(e.Instantiate(purse, {0.0f, 1.45f, 4.0f}, Quat::Identity()));
    fixture.Frames(2);
    const Vec2 centre = Camera::ViewportSize() * 0.5f;
    fixture.Tap(centre);
    // A taken item is gone a little over a second after the tap, so this wait is long enough to
    // show that the far one was left alone.
    fixture.Seconds(1.2f);
    EXPECT_TRUE(far);

    // The far purse sits on the same line of sight, so it is removed to leave only the near one
    // under the tap.
    e.Destroy(*far.Get());
    const Ref<SceneObject> near(e.Instantiate(purse, {0.0f, 1.45f, 2.0f}, Quat::Identity()));
    fixture.Frames(2);
    Input& input = *e.FindSystem<Input>();
    input.InjectTouchBegan(3, centre);
    fixture.Seconds(1.5f);  // held, never lifted
    EXPECT_TRUE(near);
    // The lift is what takes the item, even after a long hold. The same touch id is used, so it
    // ends the touch begun above.
    input.InjectTouchEnded(3, centre);
    fixture.Frames(1);
    const Vec3 before = near->transform().Position();
    fixture.Seconds(0.5f);
    // Halfway through its flight the purse still exists; it is destroyed only when the flight is
    // over, which the next wait covers.
    ASSERT_TRUE(near);
    EXPECT_GT(Vec3::Distance(near->transform().Position(), before), 0.1f);  // flying to the HUD corner
    fixture.Seconds(0.6f);
    EXPECT_FALSE(near);
}

TEST(PlayerPickUps, TheUseKeyTakesTheItemUnderTheCrosshairWithinThreeUnits)
{
    LevelFixture fixture;
    fixture.Start();
    Engine& e = fixture.engine();
    Input& input = *e.FindSystem<Input>();
    const Template& purse = *e.templates().Find("Item.Purse");
    // Holds the key for one frame. The release is seen on the next frame run, so a frame must pass
    // before a second press can count as new.
    const auto pressUse = [&] {
        input.InjectKey(Key::E, true);
        fixture.Frames(1);
        input.InjectKey(Key::E, false);
    };
    const Ref<SceneObject> far(e.Instantiate(purse, {0.0f, 1.45f, 4.0f}, Quat::Identity()));
    // At 1.5 to the side and 2 ahead it is about 2.5 units away, within reach, so only being off
    // the crosshair keeps it from being taken.
    const Ref<SceneObject> aside(e.Instantiate(purse, {1.5f, 1.45f, 2.0f}, Quat::Identity()));
    fixture.Frames(2);
    pressUse();
    fixture.Seconds(1.2f);
    EXPECT_TRUE(far);
    EXPECT_TRUE(aside);

    e.Destroy(*far.Get());
    const Ref<SceneObject> near(e.Instantiate(purse, {0.0f, 1.45f, 2.0f}, Quat::Identity()));
    fixture.Frames(2);
    pressUse();
    fixture.Seconds(1.2f);
    EXPECT_FALSE(near);
    EXPECT_TRUE(aside);
}

TEST(Tools, TwoZoomPressesRestoreTheViewAndTheTorchClicksBothWays)
{
    LevelFixture fixture;
    fixture.Start();
    auto& tools = *fixture.engine().FindObject("Tools")->GetComponent<ToolsController>();
    Camera& camera = *Camera::Main();
    const float before = camera.fieldOfView;
    // Zoom is a switch, not a step: the first press narrows the view by 10 and the second gives
    // the old value back.
    tools.ZoomControl();
    EXPECT_FLOAT_EQ(camera.fieldOfView, before - 10.0f);
    tools.ZoomControl();
    EXPECT_FLOAT_EQ(camera.fieldOfView, before);

    // The cast is to a reference, so an output of another type throws and fails the test at this
    // line.
    auto& output = dynamic_cast<NullAudioOutput&>(fixture.engine().FindSystem<AudioSystem>()->output());
    // Only the clicks: the level's music loops start whenever their making ends, between any frames.
    const auto clicks = [&output] {
        const auto plays = output.Plays();
        return std::count_if(plays.begin(), plays.end(), [](const auto& play) { return play.clipName == "click"; });
    };
    // Counted from here, so the check at the end sees only the clicks of the two torch presses.
    const auto clicksBefore = clicks();
    Input& input = *fixture.engine().FindSystem<Input>();
    input.InjectKey(Key::F, true);
    fixture.Frames(1);
    // The key has to be seen as up for a frame, or the next press would look like the same one
    // still held.
    input.InjectKey(Key::F, false);
    fixture.Frames(1);
    EXPECT_TRUE(tools.TorchOn());
    EXPECT_TRUE(fixture.engine().FindObject("Torch") != nullptr);
    input.InjectKey(Key::F, true);
    fixture.Frames(1);
    EXPECT_FALSE(tools.TorchOn());
    EXPECT_EQ(clicks(), clicksBefore + 2);
}

TEST(Tools, ADarkLevelStartsWithTheTorchLitWithoutAClickAndFSwitchesItOff)
{
    LevelFixture fixture;
    // Set before Start, because the level is built from these values.
    fixture.level().torchOn = true;
    fixture.Start();
    auto& tools = *fixture.engine().FindObject("Tools")->GetComponent<ToolsController>();
    auto& output = dynamic_cast<NullAudioOutput&>(fixture.engine().FindSystem<AudioSystem>()->output());
    fixture.Frames(1);
    EXPECT_TRUE(tools.TorchOn());
    ASSERT_NE(tools.torch, nullptr);
    EXPECT_TRUE(tools.torch->ActiveSelf());
    EXPECT_TRUE(tools.torchToggle->GetComponent<Toggle>()->IsOn()) << "the HUD toggle shows the torch lit";
    // Takes in every sound played since the level began, so a click made during the start would be
    // found too.
    const auto plays = output.Plays();
    EXPECT_TRUE(std::none_of(plays.begin(), plays.end(), [](const auto& play) { return play.clipName == "click"; }));

    Input& input = *fixture.engine().FindSystem<Input>();
    input.InjectKey(Key::F, true);
    fixture.Frames(1);
    input.InjectKey(Key::F, false);
    fixture.Frames(1);
    EXPECT_FALSE(tools.TorchOn());
    // The torch object stays and is only made inactive, and the HUD toggle has to follow it when
    // the change comes from the key.
    EXPECT_FALSE(tools.torch->ActiveSelf());
    EXPECT_FALSE(tools.torchToggle->GetComponent<Toggle>()->IsOn());
}

TEST(SoundCues, ANewerAudioManagerReplacesTheOlder)
{
    LevelFixture fixture;
    fixture.Start();
    AudioManager* older = AudioManager::Instance;
    ASSERT_NE(older, nullptr);
    // The Ref can tell that the component is gone, while the plain pointer is only compared after
    // this and must not be followed.
    const Ref<Component> olderRef(*older);
    Engine& e = fixture.engine();
    SceneObject& second = e.CreateObject("SecondCues");
    second.AddComponent<SoundSource>();
    second.AddComponent<AudioManager>();
    // One frame is enough for the new manager to take over and for the older one to be destroyed.
    fixture.Frames(1);
    EXPECT_NE(AudioManager::Instance, older);
    EXPECT_FALSE(olderRef);
    EXPECT_NE(e.FindObject("PlayerCues"), nullptr);  // only the component goes
}

} // namespace
} // namespace zv
