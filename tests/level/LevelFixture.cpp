/*
 * Builds a small playable level in memory and gives tests the handles to shape, start and drive
 * it. The constructor sets up the engine, a gun catalogue with one entry and one level with a
 * floor. A test then edits the level or the gun, and Start registers the scenes from that context
 * and loads the level. The player and outcome accessors read instances that exist only while a
 * level is loaded, so they are for use after Start.
 */
#include "LevelFixture.h"

#include "content/GameContent.h"
#include "content/Primitives.h"
#include "game/GameManager.h"
#include "level/InteractionController.h"
#include "game/ProgressKeys.h"
#include "level/UIManager.h"
#include "platform/input/FirstPersonController.h"
#include "platform/input/Input.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMotor.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/runtime/EngineSetup.h"

namespace zv {

LevelFixture::LevelFixture()
{
    EngineSetup::AddStandardSystems(engine_);
    prefs_ = &engine_.AddSystem(PreferenceStore::OpenInMemory());
    GameContent::RegisterTemplates(engine_);
    // The catalogue entry below keeps this template's address, so it is registered first.
    const Template& gun = engine_.templates().Register("Test.Gun", [](Engine& e) -> SceneObject& {
        return e.CreateObject("TestGun");
    });
    engine_.templates().Register("Test.Monster", [](Engine& e) -> SceneObject& {
        SceneObject& monster = e.CreateObject("TestMonster");
        monster.tag = "TestMonster";
        monster.AddComponent<CapsuleCollider>().center = {0.0f, 1.0f, 0.0f};
        return monster;
    });
    // This value is shared by all fixtures in the process, so it is set back to the only gun in
    // the catalogue.
    GameManager::currentGun = 0;
    context_.storePagePrefix = "market://details?id=";
    context_.catalogue.guns.push_back({"Test", "", "", "Pistol", "TestGun", 0, 1, 1, 1, &gun, &gun});

    LevelFile level;
    level.path = "test-level.json";
    level.name = "Test";
    level.scene = 1;
    level.retryScene = 1;
    level.nextScene = 0;
    level.playerStart = {0.0f, 0.05f, 0.0f};
    // Centred at -0.5 and 1 thick, the floor has its top at y = 0; it reaches 60 units from the
    // origin along x and z.
    level.geometry.push_back({"box", {0.0f, -0.5f, 0.0f}, {120.0f, 1.0f, 120.0f}, {}, "Untagged", {0.3f, 0.3f, 0.3f}, "", true});
    context_.levels.push_back(std::move(level));
}

LevelFixture::~LevelFixture() = default;

void LevelFixture::Start(int hardness)
{
    // A negative value writes nothing, so a difficulty the test stored itself stays in place.
    if (hardness >= 0) {
        prefs_->SetInt(Key(ProgressKeys::kHardness), hardness);
    }
    GameContent::RegisterScenes(engine_, context_);
    // An empty scene 0 gives the way home something to load.
    engine_.RegisterScene(0, [](Engine&) {});
    engine_.LoadSceneNow(level().scene);
    Frames(2);
}

void LevelFixture::UseGun(std::string_view templateName)
{
    context_.catalogue.guns.front().gameGun = engine_.templates().Find(templateName);
}

// Looked up on every call, because the instance goes away when the level's scene is left.
UIManager& LevelFixture::outcome() { return *UIManager::Instance; }

InteractionController& LevelFixture::player() { return *InteractionController::Instance; }

SceneObject& LevelFixture::playerObject() { return player().object(); }

std::string LevelFixture::Key(std::string_view suffix) const
{
    return ProgressKeys::Key(engine_.app.identifier, suffix);
}

void LevelFixture::PlacePlayer(const Vec3& position, float yaw)
{
    SceneObject& body = playerObject();
    body.GetComponent<CharacterMotor>()->Teleport(position);
    body.GetComponent<FirstPersonController>()->SetYaw(yaw);
}

void LevelFixture::Tap(Vec2 screenPoint)
{
    Input& input = *engine_.FindSystem<Input>();
    // Began and ended carry the same touch id, with a frame between them so that the press and the
    // lift are seen apart.
    input.InjectTouchBegan(1, screenPoint);
    Frames(1);
    input.InjectTouchEnded(1, screenPoint);
    Frames(1);
}

} // namespace zv
