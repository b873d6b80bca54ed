/*
 * Plays the first shipped level to check the pause: what brings it on, what stands still during it
 * and what goes on afterwards. The fixture builds the engine and content, starts the level and
 * gives the pause controller a panel of its own, and the tests then act through injected input or
 * by calling the controller directly. Injected input takes effect when the driver runs, so a frame
 * follows it before the result is checked. The controllers are reached through static instances,
 * which change when a level is loaded again.
 */
#include "combat/EnemyAi.h"
#include "combat/GunShooter.h"
#include "content/GameContent.h"
#include "game/GameManager.h"
#include "level/InteractionController.h"
#include "level/PauseController.h"
#include "game/ProgressKeys.h"
#include "level/UIManager.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/input/FirstPersonController.h"
#include "platform/input/Input.h"
#include "platform/input/TouchControls.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/runtime/EngineSetup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace zv {
namespace {

const std::filesystem::path kAssets = ZORVANE_TEST_ASSETS;
constexpr int kFirstLevel = 1;
constexpr int kMachineGun = 2;  // "Grave Saw" in guns.json
constexpr float kFrame = HeadlessDriver::kDefaultFrameSeconds;

// The first shipped level on the real engine, at the easiest difficulty, with a panel of our own as
// the pause panel so that showing and hiding it can be seen.
class PausedLevel : public ::testing::Test {
protected:
    // Takes the gun as an argument because currentGun is set before the level loads, too early for
    // a test body to choose it.
    explicit PausedLevel(int gun = 0)
    {
        EngineSetup::AddStandardSystems(engine);
        PreferenceStore& prefs = engine.AddSystem(PreferenceStore::OpenInMemory());
        prefs.SetInt(ProgressKeys::Key(engine.app.identifier, ProgressKeys::kHardness), 0);
        GameContent::RegisterTemplates(engine);
        GameContext configured;
        configured.storePagePrefix = "store://details?id=";
        context = GameContent::Load(engine, kAssets, std::move(configured));
        GameContent::RegisterScenes(engine, *context);
        // Registered after the shipped scenes so that scene 0, where Home leads, is an empty one
        // without a menu.
        engine.RegisterScene(0, [](Engine&) {});
        input = engine.FindSystem<Input>();
        input->SetScreenSize(1280, 720);
        GameManager::currentGun = gun;
        StartLevel();
    }

    // A method of its own because a googletest ASSERT returns from its function and cannot stand
    // in a constructor. A fatal failure here, during construction, still keeps the test from
    // running.
    void StartLevel()
    {
        engine.LoadSceneNow(kFirstLevel);
        driver.Run(2);
        ASSERT_NE(PauseController::Instance, nullptr);
        // Made after the load, since the panel belongs to the level and is destroyed with it; the
        // pointer is good until the next load.
        panel = &engine.CreateObject("TestPausePanel");
        panel->SetActive(false);
        pause().pausePanel = panel;
    }

    // Looked up on each call, because a restart puts a new controller in place of the old one.
    PauseController& pause() { return *PauseController::Instance; }
    InteractionController& player() { return *InteractionController::Instance; }
    FirstPersonController& body() { return *player().object().GetComponent<FirstPersonController>(); }

    // One frame down and one frame up, so that pressing the same key again counts as a new press.
    void Press(Key key)
    {
        input->InjectKey(key, true);
        driver.Run(1);
        input->InjectKey(key, false);
        driver.Run(1);
    }

    // A monster a few units in front of the player, on the mesh, with the player in a danger zone.
    EnemyAi& MonsterCloseBy()
    {
        EnemyAi* monster = nullptr;
        for (SceneObject* part : engine.FindObjectsWithTag("MonsterBody")) {
            if (EnemyAi* ai = part->GetComponentInParent<EnemyAi>(); ai != nullptr && ai->health > 0) {
                monster = ai;
                break;
            }
        }
        EXPECT_NE(monster, nullptr);
        const Vec3 feet = player().object().transform().Position();
        Vec3 onMesh;
        // 6 units along the world's +z from the player, then snapped to the mesh within 4 units.
        EXPECT_TRUE(engine.FindSystem<NavigationSystem>()->SamplePosition(feet + Vec3{0.0f, 0.0f, 6.0f}, 4.0f, 1, onMesh));
        EXPECT_TRUE(monster->object().GetComponent<NavAgent>()->Warp(onMesh));
        player().inDangerZone = true;
        return *monster;
    }

    // Frames until the player's health drops, as a blow makes it; false when none came in `seconds`.
    bool BlowWithin(float seconds)
    {
        for (float waited = 0.0f; waited < seconds; waited += kFrame) {
            const float before = player().Health();
            driver.Run(1);
            // Compared frame by frame: a fall from 80 to 70 is a blow, a change of a point or less
            // is not, and health regained between blows does not hide the next one.
            if (player().Health() < before - 1.0f) {
                return true;
            }
        }
        return false;
    }

    std::vector<Vec3> MonsterPositions() const
    {
        std::vector<Vec3> positions;
        for (SceneObject* part : engine.FindObjectsWithTag("MonsterBody")) {
            positions.push_back(part->transform().Position());
        }
        return positions;
    }

    Engine engine{11};
    HeadlessDriver driver{engine};
    std::unique_ptr<GameContext> context;
    Input* input = nullptr;
    SceneObject* panel = nullptr;
};

TEST_F(PausedLevel, AMonsterInReachLandsNoBlowAndMovesNoUnitWhilePausedAndGoesOnAfterTheResume)
{
    EnemyAi& monster = MonsterCloseBy();
    // Without a first blow, the quiet during the pause could simply mean the monster never reached
    // the player.
    ASSERT_TRUE(BlowWithin(10.0f)) << "unpaused, the monster reaches the player and strikes";

    pause().Pause();
    const float health = player().Health();
    const std::vector<Vec3> positions = MonsterPositions();
    const Vec3 monsterAt = monster.transform().Position();
    const float levelTime = UIManager::Instance->OperationDuration();
    driver.RunFor(10.0f);
    EXPECT_FLOAT_EQ(player().Health(), health) << "no blow lands and health does not come back";
    EXPECT_EQ(Vec3::Distance(monster.transform().Position(), monsterAt), 0.0f);
    EXPECT_EQ(MonsterPositions(), positions);
    EXPECT_FLOAT_EQ(UIManager::Instance->OperationDuration(), levelTime);

    pause().Resume();
    EXPECT_TRUE(BlowWithin(10.0f)) << "resumed, the monster strikes again";
    EXPECT_GT(UIManager::Instance->OperationDuration(), levelTime);
}

TEST_F(PausedLevel, EscapeOnADesktopPausesAndResumesAndShowsThePanelMeanwhile)
{
    EXPECT_TRUE(pause().InPlay());
    Press(Key::Escape);
    EXPECT_TRUE(pause().IsPaused());
    EXPECT_TRUE(engine.Paused());
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_FALSE(pause().InPlay()) << "the mouse is freed";
    Press(Key::Escape);
    EXPECT_FALSE(pause().IsPaused());
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_TRUE(pause().InPlay());
}

TEST_F(PausedLevel, ThePhonesBackKeyArrivingAsEscapeKeepsItsOwnRulesAndDoesNotPause)
{
    engine.app.platform = Platform::Android;
    // A Ref turns empty when its object is destroyed, so the check below holds whether the key
    // left the level or only left the panel hidden.
    const Ref<SceneObject> shownPanel(panel);
    input->InjectKey(Key::Escape, true);
    driver.Run(1);
    EXPECT_FALSE(engine.Paused());
    EXPECT_TRUE(!shownPanel || !shownPanel->ActiveSelf());
}

TEST_F(PausedLevel, LosingTheFocusPausesAndLosingItAgainKeepsThePause)
{
    for (const Platform platform : {Platform::Desktop, Platform::Android}) {
        engine.app.platform = platform;
        input->LoseFocus();
        driver.Run(1);
        EXPECT_TRUE(pause().IsPaused());
        // A second loss must not act as a toggle and resume the game.
        input->LoseFocus();
        driver.Run(2);
        EXPECT_TRUE(pause().IsPaused());
        EXPECT_TRUE(panel->ActiveSelf());
        // Leaves the game running, so the next platform starts from an unpaused level.
        pause().Resume();
        driver.Run(1);
        EXPECT_FALSE(pause().IsPaused());
    }
}

TEST_F(PausedLevel, AWonOrLostLevelIsNotPausedByAnything)
{
    // Ends the level; Escape, a lost focus and direct calls are then tried in turn, and the level
    // has to stay unpaused.
    UIManager::Instance->LoseGame("test");
    driver.Run(1);
    Press(Key::Escape);
    EXPECT_FALSE(pause().IsPaused());
    input->LoseFocus();
    driver.Run(2);
    EXPECT_FALSE(pause().IsPaused());
    pause().Pause();
    pause().TogglePause();
    EXPECT_FALSE(pause().IsPaused());
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(pause().InPlay()) << "the mouse stays free on the end panel";
}

TEST_F(PausedLevel, WhilePausedTheMouseAndKeysNeitherTurnNorWalkThePlayer)
{
    // Captured, the pointer's motion would turn the view, so a still view can be put down to the
    // pause.
    input->SetPointerCaptured(true);
    pause().Pause();
    driver.Run(1);
    const float yaw = body().Yaw();
    const Vec3 feet = player().object().transform().Position();
    input->InjectKey(Key::W, true);
    for (int i = 0; i < 30; ++i) {
        input->InjectMouseMotion({640.0f, 360.0f}, {25.0f, 10.0f});
        driver.Run(1);
        const ControlState& state = engine.FindSystem<TouchControls>()->State();
        ASSERT_EQ(state.lookDegrees, Vec2{}) << i;
        ASSERT_EQ(state.move, Vec2{}) << i;
    }
    EXPECT_FLOAT_EQ(body().Yaw(), yaw);
    EXPECT_EQ(player().object().transform().Position(), feet);

    pause().Resume();
    driver.Run(2);
    // W is still held and the player may be walking by now, so only the yaw is compared.
    input->InjectMouseMotion({640.0f, 360.0f}, {25.0f, 0.0f});
    driver.Run(1);
    EXPECT_NE(body().Yaw(), yaw);
}

TEST_F(PausedLevel, RestartAndHomeLoadTheirScenesUnpaused)
{
    pause().Pause();
    // The scene number is the same before and after a restart, so the old panel's disappearance is
    // what proves the level was rebuilt.
    const Ref<SceneObject> oldPanel(panel);
    pause().Restart();
    driver.Run(1);
    EXPECT_EQ(engine.CurrentScene(), kFirstLevel);
    EXPECT_FALSE(oldPanel) << "the level was built again";
    EXPECT_FALSE(engine.Paused());
    EXPECT_FLOAT_EQ(UIManager::Instance->OperationDuration(), 0.0f) << "a fresh level";

    PauseController::Instance->Pause();
    PauseController::Instance->Home();
    driver.Run(1);
    EXPECT_EQ(engine.CurrentScene(), 0);
    EXPECT_FALSE(engine.Paused());
    EXPECT_EQ(PauseController::Instance, nullptr);
}

class PausedWithAMachineGun : public PausedLevel {
protected:
    PausedWithAMachineGun() : PausedLevel(kMachineGun) {}
};

TEST_F(PausedWithAMachineGun, ATriggerLetGoOfDuringThePauseStaysLetGoAfterIt)
{
    GunShooter& gun = *player().object().GetComponentInChildren<GunShooter>();
    const Vec2 fire = engine.FindSystem<TouchControls>()->GetButton(ControlButton::Fire).rect.Center();
    input->InjectTouchBegan(5, fire);
    driver.RunFor(0.3f);
    ASSERT_GT(gun.FireCounter(), 0) << "held, the machine gun fires";

    pause().Pause();
    const int fired = gun.FireCounter();
    driver.RunFor(1.0f);
    EXPECT_EQ(gun.FireCounter(), fired);
    // Lifted while the game stands still. Were this missed, the gun would take the trigger as held
    // and fire again in the second after the resume.
    input->InjectTouchEnded(5, fire);
    driver.RunFor(0.5f);
    pause().Resume();
    driver.RunFor(1.0f);
    EXPECT_EQ(gun.FireCounter(), fired);
}

} // namespace
} // namespace zv
