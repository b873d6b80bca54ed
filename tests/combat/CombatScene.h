/*
 * Gives each combat test a fresh engine without a window or sound device, with one playable scene
 * already loaded and run for two frames. The constructor adds the systems, then the templates,
 * then registers and loads scene 1, whose builder is Build; the order matters because Build looks
 * up the navigation system and spawns from a template. Build also fills the pointers that tests
 * use to reach the player, camera, crosshair and outcome. Tests then spawn or launch objects and
 * advance time through the frame helpers.
 */
#pragma once

#include "content/Primitives.h"
#include "content/combat/CombatContent.h"
#include "level/AudioManager.h"
#include "level/InteractionController.h"
#include "level/UIManager.h"
#include "platform/audio/NullAudioOutput.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessDriver.h"
#include "platform/core/Log.h"
#include "platform/input/FirstPersonController.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/CharacterMotor.h"
#include "platform/physics/RigidBody.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/Crosshair.h"
#include "platform/runtime/EngineSetup.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace zv::test {

// A small level on the real engine: a 80 x 80 floor tagged "Border" with a baked navigation mesh,
// the player at the origin looking along +z with the main camera at eye height, the HUD's crosshair,
// the level outcome with its texts, the player's sound cues and the hit-effect pool.
class CombatScene : public ::testing::Test {
protected:
    static constexpr float kHalfFloor = 40.0f;
    static constexpr float kEyeHeight = 1.6f;

    CombatScene()
    {
        // The plain pointer is taken before the move, because the unique_ptr is empty afterwards;
        // the engine's systems own the output from then on.
        auto output = std::make_unique<NullAudioOutput>();
        audio = output.get();
        EngineSetup::AddStandardSystems(engine, std::move(output));
        engine.AddSystem(PreferenceStore::OpenInMemory());
        CombatContent::RegisterTemplates(engine);
        // Build runs on each load of scene 1, not just this one, so a test that loads it again
        // gets its pointers set to the new scene's components.
        engine.RegisterScene(1, [this](Engine& e) { Build(e); });
        engine.LoadSceneNow(1);
        Frames(2);
    }

    void Build(Engine& e)
    {
        // The box is centred at y = -0.5 and is 1 high, so its top lies at y = 0, level with the
        // navigation corners below.
        SceneObject& floor = Primitives::SolidBox(e, "Floor", {}, {0.0f, -0.5f, 0.0f}, {2 * kHalfFloor, 1.0f, 2 * kHalfFloor});
        floor.tag = "Border";
        NavigationSystem& nav = *e.FindSystem<NavigationSystem>();
        const std::array<Vec3, 4> corners = {Vec3{-kHalfFloor, 0.0f, -kHalfFloor}, Vec3{-kHalfFloor, 0.0f, kHalfFloor},
                                             Vec3{kHalfFloor, 0.0f, kHalfFloor}, Vec3{kHalfFloor, 0.0f, -kHalfFloor}};
        // Two triangles sharing the diagonal from corner 0 to corner 2 cover the whole square.
        const std::array<int, 6> triangles = {0, 1, 2, 0, 2, 3};
        EXPECT_TRUE(nav.AddWalkableGeometry(corners, triangles));
        EXPECT_TRUE(nav.Bake());

        SceneObject& body = e.CreateObject("Player");
        body.tag = "Player";
        auto& motor = body.AddComponent<CharacterMotor>();
        // Raising the centre by half the height puts the motor's lower end at the object's origin,
        // which stands on the floor.
        motor.center = {0.0f, motor.height * 0.5f, 0.0f};
        SceneObject& head = e.CreateObject("Head", &body.transform());
        head.tag = "MainCamera";
        head.transform().SetLocalPosition({0.0f, kEyeHeight, 0.0f});
        camera = &head.AddComponent<Camera>();
        player = &body.AddComponent<InteractionController>();
        controller = &body.AddComponent<FirstPersonController>();
        controller->head = &head.transform();

        SceneObject& hud = e.CreateObject("Crosshair");
        crosshair = &hud.AddComponent<Crosshair>();

        SceneObject& outcomeObject = e.CreateObject("LevelUI");
        outcome = &outcomeObject.AddComponent<UIManager>();
        outcome->killCount = &e.CreateObject("KillCount", &outcomeObject.transform()).AddComponent<Text>();
        outcome->killMessage = &e.CreateObject("KillMessage", &outcomeObject.transform()).AddComponent<Text>();
        SceneObject& win = e.CreateObject("WinPanel", &outcomeObject.transform());
        // Both end panels start hidden, so a test that finds one active knows the outcome turned
        // it on.
        win.SetActive(false);
        SceneObject& lose = e.CreateObject("LosePanel", &outcomeObject.transform());
        lose.SetActive(false);
        outcome->winPanel = &win;
        outcome->losePanel = &lose;
        outcome->SetShouldKillCount(10);

        SceneObject& cues = e.CreateObject("PlayerCues");
        cues.AddComponent<SoundSource>();
        cues.AddComponent<AudioManager>();

        Spawn(CombatContent::kImpactPool);
    }

    SceneObject& Spawn(std::string_view name, const Vec3& at = Vec3::Zero(), const Quat& rotation = Quat::Identity())
    {
        const Template* source = engine.templates().Find(name);
        EXPECT_NE(source, nullptr) << name;
        return engine.Instantiate(*source, at, rotation);
    }

    // Frames uses the driver's default frame length, so the number of physics steps in it is not
    // fixed here; use Steps where a test counts steps.
    void Frames(int count) { HeadlessDriver(engine).Run(count); }
    // Frames of exactly one physics step each.
    void Steps(int count) { HeadlessDriver(engine, GameClock::kPhysicsStep).Run(count); }
    void RunFor(float seconds) { HeadlessDriver(engine).RunFor(seconds); }

    int PlaysOf(std::string_view clip) const
    {
        const auto plays = audio->Plays();
        return static_cast<int>(std::count_if(plays.begin(), plays.end(), [&](const auto& p) { return p.clipName == clip; }));
    }

    // A bullet copy launched from `from` at `velocity`, outside any gun's pool.
    SceneObject& Launch(const Vec3& from, const Vec3& velocity)
    {
        SceneObject& shot = Spawn(CombatContent::kBullet, from);
        // The frame comes before the teleport and the velocity, so wherever the bullet got to in
        // it, the flight still begins at `from` with exactly `velocity`.
        Frames(1);
        auto* body = shot.GetComponent<RigidBody>();
        body->Teleport(from, Quat::Identity());
        body->SetVelocity(velocity);
        return shot;
    }

    // The members' initialisers run before the constructor's body, so the nullptr defaults below
    // do not wipe what Build stores. None of these pointers owns its target.
    Engine engine{7};
    NullAudioOutput* audio = nullptr;
    Camera* camera = nullptr;
    InteractionController* player = nullptr;
    FirstPersonController* controller = nullptr;
    Crosshair* crosshair = nullptr;
    UIManager* outcome = nullptr;
};

} // namespace zv::test
